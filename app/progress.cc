#include "app/progress.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>

#include "output/stdout.h"
#include "text/code_page.h"
#include "text/escape.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kLeastInterval = std::chrono::milliseconds(100);

enum class Shown { kUndecided, kShown, kNever };

// The one count of the process (see the header): the out-of-memory handler has no other way to it.
struct ProgressState {
  Shown shown = Shown::kNever;
  ProgramNameSource program_name = nullptr;
  Clock::time_point started;
  Clock::time_point last_written;
  std::string name;
  std::size_t width = 0;  // the characters on the terminal now
} progress;

// What takes the count off the terminal: back to the line's start, blanks over it, back again.
std::string Erase(std::size_t width) { return "\r" + std::string(width, ' ') + "\r"; }

// The count as long as the terminal's line allows, short of its last column (where a terminal wraps):
// the whole line, then without the program's name, then the bare numbers; nothing where none fits.
std::string CountLine(std::size_t done, std::size_t total, std::size_t columns) {
  const std::string numbers = std::to_string(done) + " of " + std::to_string(total);
  const std::string lines[] = {progress.name + ": " + numbers + " looked up", numbers + " looked up",
                               numbers};
  const auto fits = std::find_if(std::begin(lines), std::end(lines), [columns](const std::string& line) {
    return columns == 0 || line.size() < columns;
  });
  return fits != std::end(lines) ? *fits : std::string();
}

}  // namespace

void StartProgress(ProgramNameSource program_name) {
  progress = ProgressState{};
  progress.shown = Shown::kUndecided;
  progress.program_name = program_name;
  progress.started = Clock::now();
}

void ShowProgress(std::size_t done, std::size_t total) {
  if (progress.shown == Shown::kNever) return;
  const Clock::time_point now = Clock::now();
  if (now - progress.started < kQuietStart) return;
  if (progress.shown == Shown::kUndecided) {
    if (!StandardOutputIsFile() || !StandardErrorIsConsole()) {
      progress.shown = Shown::kNever;
      return;
    }
    progress.shown = Shown::kShown;
    progress.name = EscapeControlCharacters(progress.program_name(), SystemCodePage());
  } else if (now - progress.last_written < kLeastInterval) {
    return;
  }
  progress.last_written = now;
  // The terminal's width asked each time: a window made narrower must not wrap the count onto rows of
  // its own, each left behind.
  const std::size_t columns = StandardErrorColumns();
  std::string line = CountLine(done, total, columns);
  // Blanks over what a longer count left, within the line.
  const std::size_t width = line.size();
  std::size_t shown = std::max(width, progress.width);
  if (columns > 0) shown = std::max(width, std::min(shown, columns - 1));
  line.append(shown - width, ' ');
  // An interrupt takes it off the terminal too (set up the first time it is shown).
  if (shown != progress.width) EraseOnInterrupt(Erase(shown));
  progress.width = shown;
  WriteStandardError("\r" + line);
}

void EraseProgress() {
  if (progress.width == 0) return;
  WriteStandardError(Erase(progress.width));
  EraseOnInterrupt({});
  progress.width = 0;
}

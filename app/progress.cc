#include "app/progress.h"

#include <chrono>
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
  std::string line =
      progress.name + ": " + std::to_string(done) + " of " + std::to_string(total) + " looked up";
  // Blanks over what a longer count left (a name escaped differently cannot make it shorter, but be sure).
  const std::size_t width = line.size();
  if (width < progress.width) line.append(progress.width - width, ' ');
  progress.width = width;
  WriteStandardError("\r" + line);
}

void EraseProgress() {
  if (progress.width == 0) return;
  WriteStandardError("\r" + std::string(progress.width, ' ') + "\r");
  progress.width = 0;
}

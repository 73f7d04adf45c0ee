// The entry on the Windows console. A program gets its command line whole and splits it itself: from
// the UTF-16 line Windows keeps, since the ANSI copy of it (GetCommandLineA) is made by "best fit", which
// turns characters the code page lacks into look-alikes (a fullwidth quote into a quote, fullwidth
// letters into a name that exists). Each word is then converted to the ANSI code page that the resolver
// and the output use, with no best fit; a word that does not convert exactly is never looked up. The
// program's own path comes from the system rather than from what was typed.
#include <windows.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/driver.h"
#include "app/out_of_memory.h"
#include "app/program_name.h"
#include "text/code_page_win32.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

namespace {

// `word` in the ANSI code page, and whether exactly (text/code_page_win32.h).
bool ToAnsi(std::u16string_view word, std::string& converted) {
  return ToCodePageExactly(GetACP(), word, converted);
}

// The running program's file name: its path from the system, asked in UTF-16 with room for any length
// (a long path is allowed by the manifest), cut in UTF-16, then converted as an argument is.
std::string RunningProgramName() {
  constexpr std::size_t kLongestPath = 1u << 16;  // Windows' paths hold at most 32,767 units
  std::u16string path(MAX_PATH, u'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path.data()), static_cast<DWORD>(path.size()));
    if (length == 0) return "twoway.exe";
    // A path that filled the buffer was cut short: try again with more room.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    if (path.size() >= kLongestPath) return "twoway.exe";
    path.resize(path.size() * 2);
  }
  std::string name;
  ToAnsi(FileNameOfPath(path, kWindowsPathSeparators), name);
  return name.empty() ? "twoway.exe" : name;
}

}  // namespace

int main() {
  InstallOutOfMemoryHandler(RunningProgramName);
  const std::u16string_view line(reinterpret_cast<const char16_t*>(GetCommandLineW()));
  const std::vector<std::u16string> words = SplitCommandLine(AfterProgramWord(line));
  // Kept to the end of the process, never freed: lookups ahead that a failed run abandons may still
  // read them while the process exits.
  static auto* const texts_kept = new std::vector<std::string>(words.size());
  static auto* const shown_kept = new std::vector<ShownWord>(words.size());
  std::vector<std::string>& texts = *texts_kept;
  std::vector<ShownWord>& shown = *shown_kept;
  std::vector<Argument> arguments;
  arguments.reserve(words.size());
  std::vector<ConsoleForm> console_forms;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // A word that did not convert exactly is never looked up, so that it cannot be answered as another
    // name: it is kept as it is shown.
    if (ToAnsi(words[i], texts[i])) {
      arguments.push_back(Argument{texts[i], true});
    } else {
      shown[i] = ShownInexactly(GetACP(), *SystemCodePage(), words[i]);
      arguments.push_back(Argument{shown[i].text, false});
      console_forms.push_back(ConsoleForm{i, shown[i].on_console});
    }
  }
  EndProcess(RunDriver(std::move(arguments), RunningProgramName, console_forms));
}

// The entry on the Windows console. A program gets its command line whole and splits it itself: from
// the UTF-16 line Windows keeps, since the ANSI copy of it (GetCommandLineA) is made by "best fit", which
// turns characters the code page lacks into look-alikes (a fullwidth quote into a quote, fullwidth
// letters into a name that exists). Each word is then converted to the ANSI code page that the resolver
// and the output use, with no best fit; a word that does not convert exactly is never looked up. The
// program's own path comes from the system rather than from what was typed.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/driver.h"
#include "app/program_name.h"
#include "output/stdout.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

namespace {

std::string RunningProgramName() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return "twoway.exe";
    // A path that filled the buffer may have been cut short: try again with more room.
    if (length < path.size() || path.size() >= 32768) {
      path.resize(length);
      return FileNameOfPath(path, kWindowsPathSeparators, TextCodePage());
    }
    path.resize(path.size() * 2);
  }
}

// `word` in the ANSI code page, and whether it is exactly the word that was typed.
Argument ToAnsi(const std::u16string& word, std::string& converted) {
  const auto* wide = reinterpret_cast<const wchar_t*>(word.data());
  const int length = static_cast<int>(word.size());
  const UINT code_page = GetACP();
  // Where the ANSI code page is UTF-8 only an unpaired surrogate fails, and its flags differ.
  const bool utf8 = code_page == CP_UTF8;
  BOOL used_default = FALSE;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  int size = WideCharToMultiByte(code_page, flags, wide, length, nullptr, 0, nullptr,
                                 utf8 ? nullptr : &used_default);
  bool exact = size > 0 && !used_default;
  if (size <= 0) size = WideCharToMultiByte(code_page, 0, wide, length, nullptr, 0, nullptr, nullptr);
  converted.assign(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(code_page, exact ? flags : 0, wide, length, converted.data(), size, nullptr, nullptr);
  }
  exact = exact && size > 0;
  return {converted, exact};
}

}  // namespace

int main() {
  ReportOutOfMemoryAndExit(RunningProgramName);
  const std::u16string_view line(reinterpret_cast<const char16_t*>(GetCommandLineW()));
  const std::vector<std::u16string> words = SplitCommandLine(AfterProgramWord(line));
  std::vector<std::string> texts(words.size());
  std::vector<Argument> arguments;
  arguments.reserve(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) arguments.push_back(ToAnsi(words[i], texts[i]));
  return RunDriver(arguments, RunningProgramName);
}

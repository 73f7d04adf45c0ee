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

// `word` in the ANSI code page, and whether it is exactly the word that was typed: converted without
// best fit, and checked by converting it back, since a code page may still map a character to another
// one of its own (the ideographic space to a blank) without saying so.
Argument ToAnsi(const std::u16string& word, std::string& converted) {
  const auto* wide = reinterpret_cast<const wchar_t*>(word.data());
  const int length = static_cast<int>(word.size());
  const UINT code_page = GetACP();
  // Best fit is not a thing of UTF-8, which takes no such flag; there only an unpaired surrogate fails.
  const DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size = WideCharToMultiByte(code_page, flags, wide, length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) {
    converted.clear();
    return {converted, word.empty()};
  }
  converted.assign(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(code_page, flags, wide, length, converted.data(), size, nullptr, nullptr);
  std::u16string back(word.size() + 1, u'\0');
  const int back_size =
      MultiByteToWideChar(code_page, 0, converted.data(), size, reinterpret_cast<wchar_t*>(back.data()),
                          static_cast<int>(back.size()));
  back.resize(static_cast<std::size_t>(back_size > 0 ? back_size : 0));
  return {converted, back == word};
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

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "output/console_text.h"
#include "output/stdout.h"
#include "text/code_page.h"
#include "text/code_page_win32.h"

const std::string_view kLineEnd = "\r\n";

namespace {

constexpr DWORD kLargestChunk = 1u << 30;

// 0 would read as success to the caller.
int LastError() {
  const DWORD error = GetLastError();
  return static_cast<int>(error != 0 ? error : ERROR_WRITE_FAULT);
}

HANDLE StandardHandle(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  // A process started without the handle gets none, or an invalid one.
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

// A pipe that another program set to PIPE_NOWAIT takes nothing while it is full, and says so by a
// successful write of no bytes: no failure of the output. Reading the mode needs FILE_READ_ATTRIBUTES,
// which a parent may not have granted on a write-only handle: a pipe whose mode cannot be read is
// waited for too. Only a pipe known to block, or no pipe at all, that takes nothing has failed.
bool MayBeNonBlockingPipe(HANDLE handle) {
  if (GetFileType(handle) != FILE_TYPE_PIPE) return false;
  DWORD state = 0;
  if (!GetNamedPipeHandleStateW(handle, &state, nullptr, nullptr, nullptr, nullptr, 0)) return true;
  return (state & PIPE_NOWAIT) != 0;
}

int WriteAll(HANDLE handle, std::string_view bytes) {
  if (handle == nullptr) return ERROR_INVALID_HANDLE;
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kLargestChunk));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr)) return LastError();
    if (written == 0) {
      // Waits for the reader, as the POSIX build waits on a full non-blocking pipe. Anything else
      // that takes nothing would be retried for ever.
      if (!MayBeNonBlockingPipe(handle)) return ERROR_WRITE_FAULT;
      Sleep(1);
      continue;
    }
    bytes.remove_prefix(written);
  }
  return 0;
}

std::u16string_view Units(std::wstring_view text) {
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

// In pieces a console of every Windows version takes (output/console_text.h).
int WriteAllCharacters(HANDLE handle, std::wstring_view rest) {
  while (!rest.empty()) {
    const std::size_t piece = ConsolePiece(Units(rest));
    DWORD written = 0;
    if (!WriteConsoleW(handle, rest.data(), static_cast<DWORD>(piece), &written, nullptr)) return LastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    rest.remove_prefix(written);
  }
  return 0;
}

// `bytes` in `code_page` (the ANSI code page, or UTF-8), as the characters they stand for. Empty for
// text it cannot convert.
std::wstring Characters(UINT code_page, std::string_view bytes) {
  // One line at most reaches here, a few hundred KiB at the very most.
  if (bytes.empty() || bytes.size() > kLargestChunk) return {};
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring characters(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(code_page, 0, bytes.data(), size, characters.data(), length);
  return characters;
}

// `bytes` as characters, converted piece by piece as the escaping cuts them: a byte that is no character
// (a stray UTF-8 lead byte on a UTF-8 ANSI code page) is converted on its own, so that it cannot take
// the line end or the '=' after it into one replacement character. Empty when a piece cannot convert.
std::wstring AnsiCharactersByPiece(std::string_view bytes) {
  std::wstring characters;
  for (const std::string_view piece : WholeCharacterPieces(bytes, SystemCodePage())) {
    const std::wstring converted = Characters(CP_ACP, piece);
    if (converted.empty()) return {};
    characters += converted;
  }
  return characters;
}

// The texts are in the ANSI code page, which is what the resolver gives and what a file or a pipe
// receives; a console shows its own output code page instead (437 by default), so 8-bit characters
// would show as others there. A console is given the characters themselves.
int WriteAllToConsole(HANDLE handle, std::string_view bytes) {
  if (handle == nullptr) return ERROR_INVALID_HANDLE;
  if (bytes.empty()) return 0;
  const std::wstring characters = AnsiCharactersByPiece(bytes);
  if (characters.empty()) return bytes.size() > kLargestChunk ? ERROR_NOT_ENOUGH_MEMORY : LastError();
  return WriteAllCharacters(handle, characters);
}

// GetConsoleMode succeeds on a console handle only; GetFileType calls a character device a console too.
bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// The system's message for `code` in `language` (0: the user's own), trimmed to stand inside a report.
std::wstring SystemMessage(int code, DWORD language) {
  wchar_t text[1024];
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                      static_cast<DWORD>(code), language, text, 1024, nullptr);
  const std::u16string_view trimmed = TrimmedSystemMessage(Units(std::wstring_view(text, length)));
  return {reinterpret_cast<const wchar_t*>(trimmed.data()), trimmed.size()};
}

// `message` in the ANSI code page, where every character of it converts exactly.
bool ToAnsiExactly(const std::wstring& message, std::string& converted) {
  return ToCodePageExactly(GetACP(), Units(message), converted);
}

}  // namespace

bool StandardOutputIsConsole() { return IsConsole(STD_OUTPUT_HANDLE); }

bool StandardOutputIsFile() {
  HANDLE handle = StandardHandle(STD_OUTPUT_HANDLE);
  return handle != nullptr && GetFileType(handle) == FILE_TYPE_DISK;
}

bool StandardErrorIsConsole() { return IsConsole(STD_ERROR_HANDLE); }

std::size_t StandardErrorColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  HANDLE handle = StandardHandle(STD_ERROR_HANDLE);
  if (handle == nullptr || GetConsoleScreenBufferInfo(handle, &info) == 0) return 0;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  return columns > 0 ? static_cast<std::size_t>(columns) : 0;
}

namespace {

// What the console's control handler writes. Windows runs the handler on a thread of its own; the length
// is set to 0 while the text changes.
char interrupt_erase[256];
volatile LONG interrupt_erase_length = 0;

// Ctrl-C, Ctrl-Break, the console closed: the count erased, then Windows' own handling (the process
// ends, with STATUS_CONTROL_C_EXIT for Ctrl-C).
BOOL WINAPI OnInterrupt(DWORD /*event*/) {
  const LONG length = interrupt_erase_length;
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  if (length > 0 && handle != nullptr && handle != INVALID_HANDLE_VALUE) {
    static_cast<void>(WriteFile(handle, interrupt_erase, static_cast<DWORD>(length), &written, nullptr));
  }
  return FALSE;
}

}  // namespace

void EraseOnInterrupt(std::string_view erase) {
  static bool handler_set = false;
  InterlockedExchange(&interrupt_erase_length, 0);
  const std::size_t length = std::min(erase.size(), sizeof interrupt_erase);
  erase.copy(interrupt_erase, length);
  InterlockedExchange(&interrupt_erase_length, static_cast<LONG>(length));
  if (handler_set) return;
  handler_set = true;
  static_cast<void>(SetConsoleCtrlHandler(OnInterrupt, TRUE));
}

int WriteStandardOutput(std::string_view bytes, bool to_console) {
  HANDLE handle = StandardHandle(STD_OUTPUT_HANDLE);
  return to_console ? WriteAllToConsole(handle, bytes) : WriteAll(handle, bytes);
}

int WriteCharactersToConsole(std::string_view utf8) {
  if (utf8.empty()) return 0;
  const std::wstring characters = Characters(CP_UTF8, utf8);
  if (characters.empty()) return utf8.size() > kLargestChunk ? ERROR_NOT_ENOUGH_MEMORY : LastError();
  return WriteAllCharacters(StandardHandle(STD_OUTPUT_HANDLE), characters);
}

// A console shows the report's characters (a program or system message in the ANSI code page), as it
// shows standard output's.
void WriteStandardError(std::string_view bytes) {
  HANDLE handle = StandardHandle(STD_ERROR_HANDLE);
  static_cast<void>(IsConsole(STD_ERROR_HANDLE) ? WriteAllToConsole(handle, bytes) : WriteAll(handle, bytes));
}

void WriteErrorReport(std::string_view before, int code, std::string_view after) {
  const std::wstring message = SystemMessage(code, 0);
  if (IsConsole(STD_ERROR_HANDLE)) {
    // A console shows every character of the message, whatever the ANSI code page holds.
    const std::wstring report = AnsiCharactersByPiece(before) +
                                (message.empty() ? L"unknown error" : message) + AnsiCharactersByPiece(after);
    static_cast<void>(WriteAllCharacters(StandardHandle(STD_ERROR_HANDLE), report));
    return;
  }
  // A file or a pipe receives the ANSI code page: the message in the user's language where it converts
  // exactly (a Japanese message on an English code page does not), else the English one.
  std::string converted;
  if (!ToAnsiExactly(message, converted) &&
      !ToAnsiExactly(SystemMessage(code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)), converted)) {
    converted.clear();
  }
  if (converted.empty()) converted = "unknown error";
  std::string report(before);
  report += converted;
  report += after;
  WriteStandardError(report);
}

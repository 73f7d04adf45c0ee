#include <windows.h>

#include <algorithm>
#include <string>

#include "output/stdout.h"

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
// successful write of no bytes: no failure of the output.
bool IsNonBlockingPipe(HANDLE handle) {
  DWORD state = 0;
  return GetFileType(handle) == FILE_TYPE_PIPE &&
         GetNamedPipeHandleStateA(handle, &state, nullptr, nullptr, nullptr, nullptr, 0) &&
         (state & PIPE_NOWAIT) != 0;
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
      if (!IsNonBlockingPipe(handle)) return ERROR_WRITE_FAULT;
      Sleep(1);
      continue;
    }
    bytes.remove_prefix(written);
  }
  return 0;
}

// The texts are in the ANSI code page, which is what the resolver gives and what a file or a pipe
// receives; a console shows its own output code page instead (437 by default), so 8-bit characters
// would show as others there. A console is given the characters themselves.
int WriteAllToConsole(HANDLE handle, std::string_view bytes) {
  if (handle == nullptr) return ERROR_INVALID_HANDLE;
  if (bytes.empty()) return 0;
  // One line at most reaches here, a few hundred KiB at the very most.
  if (bytes.size() > kLargestChunk) return ERROR_NOT_ENOUGH_MEMORY;
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  if (length <= 0) return LastError();
  std::wstring characters(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, characters.data(), length);
  std::wstring_view rest = characters;
  while (!rest.empty()) {
    DWORD written = 0;
    if (!WriteConsoleW(handle, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr)) {
      return LastError();
    }
    if (written == 0) return ERROR_WRITE_FAULT;
    rest.remove_prefix(written);
  }
  return 0;
}

// The ANSI code page as the escaping needs it, asked of the system once per process.
CodePage AnsiCodePage() {
  CodePage code_page;
  const UINT ansi = GetACP();
  int some_lead_byte = -1;
  for (int byte = 0; byte < 256; ++byte) {
    const auto i = static_cast<std::size_t>(byte);
    if (IsDBCSLeadByteEx(ansi, static_cast<BYTE>(byte))) {
      code_page.lead_byte[i] = true;
      if (some_lead_byte < 0) some_lead_byte = byte;
      continue;
    }
    // As the console shows it: without MB_ERR_INVALID_CHARS, so that 0x81 in 1252 is the U+0081 it
    // becomes there.
    const char single = static_cast<char>(byte);
    wchar_t character = 0;
    const bool converted = MultiByteToWideChar(ansi, 0, &single, 1, &character, 1) == 1;
    code_page.control[i] = converted && (character < 0x20 || (character >= 0x7f && character <= 0x9f));
  }
  // The trail bytes are the same after every lead byte of the double-byte code pages: asked once.
  if (some_lead_byte >= 0) {
    for (int byte = 0; byte < 256; ++byte) {
      const char pair[2] = {static_cast<char>(some_lead_byte), static_cast<char>(byte)};
      wchar_t characters[2];
      code_page.trail_byte[static_cast<std::size_t>(byte)] =
          MultiByteToWideChar(ansi, MB_ERR_INVALID_CHARS, pair, 2, characters, 2) == 1;
    }
  }
  return code_page;
}

// GetConsoleMode succeeds on a console handle only; GetFileType calls a character device a console too.
bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

}  // namespace

const CodePage* TextCodePage() {
  static const CodePage ansi = AnsiCodePage();
  return &ansi;
}

bool StandardOutputIsConsole() { return IsConsole(STD_OUTPUT_HANDLE); }

int WriteStandardOutput(std::string_view bytes, bool to_console) {
  HANDLE handle = StandardHandle(STD_OUTPUT_HANDLE);
  return to_console ? WriteAllToConsole(handle, bytes) : WriteAll(handle, bytes);
}

// A console shows the report's characters (a program or system message in the ANSI code page), as it
// shows standard output's.
void WriteStandardError(std::string_view bytes) {
  HANDLE handle = StandardHandle(STD_ERROR_HANDLE);
  static_cast<void>(IsConsole(STD_ERROR_HANDLE) ? WriteAllToConsole(handle, bytes) : WriteAll(handle, bytes));
}

std::string SystemErrorText(int code) {
  char text[512];
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                      static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                      text, sizeof text, nullptr);
  std::string message(text, length);
  // The system's messages end in a full stop and a line end; the report goes on after it.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                              message.back() == '.')) {
    message.pop_back();
  }
  return message.empty() ? "unknown error" : message;
}

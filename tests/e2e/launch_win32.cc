// Starts a program with a command line of the test's choosing, as PowerShell, Python's subprocess and
// Explorer start programs: CreateProcessW, with the UTF-16 line exactly as given. The line comes in
// the environment variable TWOWAY_COMMAND_LINE, which Wine hands over in UTF-16 unchanged.
//
//   launch_win32.exe PROGRAM              the child's standard handles are this program's
//   launch_win32.exe --nowait-pipe PROGRAM
//       the child's standard output is a pipe in PIPE_NOWAIT mode with a small buffer, read slowly and
//       copied to this program's standard output
//
// Exits with the child's exit status.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "launch: %s failed (error %lu)\n", what, GetLastError());
  return 99;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool nowait_pipe = argc == 3 && std::wcscmp(argv[1], L"--nowait-pipe") == 0;
  if (argc != 2 && !nowait_pipe) return Fail("usage: launch_win32.exe [--nowait-pipe] PROGRAM;");
  const wchar_t* program = argv[argc - 1];
  std::wstring line(32768, L'\0');
  const DWORD length = GetEnvironmentVariableW(L"TWOWAY_COMMAND_LINE", line.data(), 32768);
  if (length == 0 || length >= 32768) return Fail("TWOWAY_COMMAND_LINE");
  line.resize(length);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  HANDLE server = nullptr;
  HANDLE client = nullptr;
  if (nowait_pipe) {
    const wchar_t* name = L"\\\\.\\pipe\\twoway-nowait-test";
    server = CreateNamedPipeW(name, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1,
                              4096, 4096, 0, nullptr);
    if (server == INVALID_HANDLE_VALUE) return Fail("CreateNamedPipeW");
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    client = CreateFileW(name, GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0, &inherit, OPEN_EXISTING, 0, nullptr);
    if (client == INVALID_HANDLE_VALUE) return Fail("CreateFileW");
    DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
    if (!SetNamedPipeHandleState(client, &mode, nullptr, nullptr)) return Fail("SetNamedPipeHandleState");
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = client;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return Fail("CreateProcessW");
  }
  if (nowait_pipe) {
    CloseHandle(client);
    // The bytes as they came, with no line ends of the C runtime's own.
    _setmode(_fileno(stdout), _O_BINARY);
    // Slowly, so that the pipe is full most of the time.
    Sleep(300);
    char buffer[512];
    DWORD got = 0;
    while (ReadFile(server, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      std::fwrite(buffer, 1, got, stdout);
      Sleep(1);
    }
    std::fflush(stdout);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}

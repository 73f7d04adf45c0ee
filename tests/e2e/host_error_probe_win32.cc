// What Winsock says for each name given: its answer, or the error WSAGetLastError gives instead
// (gethostbyname, as twoway.exe asks). The Wine suite holds twoway's reading of "try again" to it.
//
//   host_error_probe.exe NAME...   prints "NAME OUTCOME" a line, OUTCOME being "answered" or an error name
#include <winsock2.h>

#include <cstdio>
#include <string>

namespace {

std::string Outcome(const hostent* entry, int error) {
  if (entry != nullptr) return "answered";
  switch (error) {
    case WSAHOST_NOT_FOUND:
      return "HOST_NOT_FOUND";
    case WSATRY_AGAIN:
      return "TRY_AGAIN";
    case WSANO_RECOVERY:
      return "NO_RECOVERY";
    case WSANO_DATA:
      return "NO_DATA";
    default:
      return "error " + std::to_string(error);
  }
}

}  // namespace

int main(int argc, char** argv) {
  WSADATA record;
  if (WSAStartup(MAKEWORD(1, 1), &record) != 0) return 1;
  for (int i = 1; i < argc; ++i) {
    const hostent* entry = gethostbyname(argv[i]);
    std::printf("%s %s\r\n", argv[i], Outcome(entry, entry == nullptr ? WSAGetLastError() : 0).c_str());
  }
  return 0;
}

// What the C library's resolver says for each name given: its answer, or the h_errno it gives instead
// (gethostbyname_r, as twoway asks). The end-to-end suite holds twoway's reading of "try again" to it.
//
//   host_error_probe NAME...   prints "NAME OUTCOME" a line, OUTCOME being "answered" or an h_errno name
#include <netdb.h>

#include <cstdio>
#include <string>

namespace {

std::string Outcome(int error, const hostent* result, int host_error) {
  if (error == 0 && result != nullptr) return "answered";
  switch (host_error) {
    case HOST_NOT_FOUND:
      return "HOST_NOT_FOUND";
    case TRY_AGAIN:
      return "TRY_AGAIN";
    case NO_RECOVERY:
      return "NO_RECOVERY";
    case NO_DATA:
      return "NO_DATA";
    default:
      return "h_errno " + std::to_string(host_error);
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    hostent entry{};
    hostent* result = nullptr;
    char buffer[64 * 1024];
    int host_error = 0;
    const int error = gethostbyname_r(argv[i], &entry, buffer, sizeof buffer, &result, &host_error);
    std::printf("%s %s\n", argv[i], Outcome(error, result, host_error).c_str());
  }
  return 0;
}

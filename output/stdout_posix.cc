#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "output/stdout.h"

const std::string_view kLineEnd = "\n";

bool StandardOutputIsConsole() { return isatty(STDOUT_FILENO) == 1; }

bool StandardOutputIsFile() {
  struct stat status {};
  return fstat(STDOUT_FILENO, &status) == 0 && S_ISREG(status.st_mode);
}

bool StandardErrorIsConsole() { return isatty(STDERR_FILENO) == 1; }

namespace {

// Waits until `fd` takes more: a descriptor that another program left non-blocking says EAGAIN when
// its pipe or terminal is full, which is no failure of the output.
int AwaitWritable(int fd) {
  pollfd wanted{fd, POLLOUT, 0};
  for (;;) {
    const int ready = poll(&wanted, 1, -1);
    if (ready > 0) return 0;
    if (ready < 0 && errno != EINTR) return errno;
  }
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (const int error = AwaitWritable(fd); error != 0) return error;
        continue;
      }
      return errno;
    }
    // A write that takes nothing would be retried for ever.
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace

// A terminal shows the bytes as they are: nothing differs for it here.
int WriteStandardOutput(std::string_view bytes, bool /*to_console*/) {
  return WriteAll(STDOUT_FILENO, bytes);
}

void WriteStandardError(std::string_view bytes) { static_cast<void>(WriteAll(STDERR_FILENO, bytes)); }

void WriteErrorReport(std::string_view before, int code, std::string_view after) {
  std::string report(before);
  report += std::strerror(code);
  report += after;
  WriteStandardError(report);
}

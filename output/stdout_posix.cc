#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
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

std::size_t StandardErrorColumns() {
  winsize size{};
  return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

namespace {

// What the signal handler writes, and how much of it: the length is set to 0 while the text changes, so
// that a signal in between writes nothing rather than half a text.
char interrupt_erase[256];
volatile sig_atomic_t interrupt_erase_length = 0;
constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// Async-signal-safe: a write, the default disposition back, and the signal again, so that the process
// ends as the signal says (its status, a shell's "interrupted").
void OnInterrupt(int signal_number) {
  const int saved = errno;
  const auto length = static_cast<std::size_t>(interrupt_erase_length);
  if (length > 0) {
    const ssize_t written = write(STDERR_FILENO, interrupt_erase, length);
    static_cast<void>(written);  // nowhere to tell of a failure
  }
  static_cast<void>(signal(signal_number, SIG_DFL));
  static_cast<void>(raise(signal_number));
  errno = saved;
}

}  // namespace

void EraseOnInterrupt(std::string_view erase) {
  static bool handlers_set = false;
  interrupt_erase_length = 0;
  const std::size_t length = std::min(erase.size(), sizeof interrupt_erase);
  erase.copy(interrupt_erase, length);
  interrupt_erase_length = static_cast<sig_atomic_t>(length);
  if (handlers_set) return;
  handlers_set = true;
  for (const int signal_number : kInterrupts) {
    struct sigaction action {};
    struct sigaction before {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // A signal the process was started to ignore (nohup) stays ignored.
    if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
      static_cast<void>(sigaction(signal_number, &action, nullptr));
    }
  }
}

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

// A terminal here takes the bytes of its locale's encoding; a word is handed over as bytes and never
// needs this (Windows' entry alone makes words with characters the code page lacks).
int WriteCharactersToConsole(std::string_view utf8) { return WriteAll(STDOUT_FILENO, utf8); }

void WriteStandardError(std::string_view bytes) { static_cast<void>(WriteAll(STDERR_FILENO, bytes)); }

void WriteErrorReport(std::string_view before, int code, std::string_view after) {
  std::string report(before);
  report += std::strerror(code);
  report += after;
  WriteStandardError(report);
}

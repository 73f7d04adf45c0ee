// The entry on POSIX: the shell has already split the command line, and the program's own path comes
// from the system rather than from what was typed.
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "app/program_name.h"

namespace {

std::string RunningProgramName() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length > 0 && static_cast<std::size_t>(length) < sizeof path) {
    return FileNameOfPath(std::string_view(path, static_cast<std::size_t>(length)), "/");
  }
  // Where the system cannot tell, the name it was started under (glibc keeps argv[0] for this).
  return FileNameOfPath(program_invocation_name != nullptr ? program_invocation_name : "twoway", "/");
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that has gone away, or a file that reached the file-size limit, must be a failed write
  // like any other, reported and ended with its exit status, not a silent death in mid-line.
  static_cast<void>(signal(SIGPIPE, SIG_IGN));
  static_cast<void>(signal(SIGXFSZ, SIG_IGN));
  ReportOutOfMemoryAndExit(RunningProgramName);
  const std::vector<Argument> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return RunDriver(arguments, RunningProgramName);
}

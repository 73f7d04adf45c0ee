// The entry on POSIX: the shell has already split the command line, and the program's own path comes
// from the system rather than from what was typed (app/program_path.h).
#include <signal.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/driver.h"
#include "app/out_of_memory.h"
#include "app/program_name.h"
#include "app/program_path.h"

namespace {

// The word the program was started under (argv[0]), for a system that cannot tell the program's path.
// The name source is a plain function, asked only when a line needs the name, so the word waits here.
const char* started_as = nullptr;

std::string RunningProgramName() {
  std::string name;
  if (const std::optional<std::string> path = SystemProgramPath()) {
    name = FileNameOfPath(*path, kPosixPathSeparators);
  } else if (started_as != nullptr) {
    name = FileNameOfPath(started_as, kPosixPathSeparators);
  }
  return name.empty() ? "twoway" : name;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that has gone away, or a file that reached the file-size limit, must be a failed write
  // like any other, reported and ended with its exit status, not a silent death in mid-line.
  static_cast<void>(signal(SIGPIPE, SIG_IGN));
  static_cast<void>(signal(SIGXFSZ, SIG_IGN));
  started_as = argc > 0 ? argv[0] : nullptr;
  InstallOutOfMemoryHandler(RunningProgramName);
  std::vector<Argument> arguments;
  arguments.reserve(argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
  for (int i = 1; i < argc; ++i) arguments.push_back(Argument{argv[i], true});
  EndProcess(RunDriver(std::move(arguments), RunningProgramName));
}

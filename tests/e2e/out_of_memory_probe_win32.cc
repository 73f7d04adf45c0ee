// Drives twoway's out-of-memory handler directly, as operator new does when it finds no memory, in a
// Windows program of the tests' own: the report must reach standard error the Windows way, in the
// program's name, and the run end with status 1. The name is "probe.exe", or the first argument (in
// the ANSI code page, as Windows hands a program's arguments to main).
#include <new>
#include <string>

#include "app/out_of_memory.h"

namespace {

std::string name = "probe.exe";

std::string ProgramName() { return name; }

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) name = argv[1];
  InstallOutOfMemoryHandler(ProgramName);
  std::get_new_handler()();
  return 0;  // not reached: the handler ends the process
}

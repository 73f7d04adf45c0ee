// Drives twoway's out-of-memory handler directly, as operator new does when it finds no memory, in a
// Windows program of the tests' own: the report must reach standard error the Windows way, in the
// program's name, and the run end with status 1.
#include <new>
#include <string>

#include "app/out_of_memory.h"

namespace {

std::string ProgramName() { return "probe.exe"; }

}  // namespace

int main() {
  InstallOutOfMemoryHandler(ProgramName);
  std::get_new_handler()();
  return 0;  // not reached: the handler ends the process
}

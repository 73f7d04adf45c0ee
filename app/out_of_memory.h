// What happens when memory runs out: one line on standard error, in the program's name, and exit status
// kExitOutOfMemory. No abort, no core, no exception that might itself find no memory.
#pragma once

#include "app/driver.h"

// Installs the handler, as the C++ runtime's new-handler: from here on, memory running out anywhere in
// the process (operator new, or a lookup the resolver could not finish for lack of it) ends the run that
// way. The name is asked of `program_name` only then.
void InstallOutOfMemoryHandler(ProgramNameSource program_name);

// The run: banner, then the usage line or both lookups for every argument.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The ways a run ends. Both failures end it at once, each with one line on standard error.
constexpr int kExitComplete = 0;     // every argument looked up and written
constexpr int kExitWriteFailed = 1;  // standard output could not be written
constexpr int kExitOutOfMemory = 1;  // memory ran out

// Gives the running program's file name. Asked only when a line needs it (the usage line, the report of
// a failed write), so that a run that resolves its arguments never reads the program's path.
using ProgramNameSource = std::string (*)();

// Resolves every argument in order and gives the process's exit status: 0 after a complete run, 1 when
// standard output failed (the run stops at the failed line). The arguments are views of the command
// line's words, which outlive the run, so that many arguments are not held twice.
int RunDriver(const std::vector<std::string_view>& arguments, ProgramNameSource program_name);

// From here on, memory running out anywhere in the process ends it with one line on standard error, in
// the name of `program_name`, and exit status kExitOutOfMemory: no abort, no core, no exception that
// might itself find no memory.
void ReportOutOfMemoryAndExit(ProgramNameSource program_name);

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

// One word of the command line: a view of it, which outlives the run, so that many arguments are not
// held twice. A word the platform could not hand over exactly as it was typed (a Windows character that
// the ANSI code page lacks) is not `exact`: it is never looked up, so that it cannot be answered as
// another name, and its `text` is how it is shown, escaped already (text/escape.h), each character lost
// written as the code page's stand-in, which no other text shows bare.
struct Argument {
  std::string_view text;
  bool exact = true;
};

// How a console shows the argument at `index`, a word that did not arrive exactly: in UTF-8, the
// characters lost to the code page as they were typed (text/code_page_win32.h). Few words have one, so
// they are listed apart, in the arguments' order, and an exact word costs nothing for them.
struct ConsoleForm {
  std::size_t index = 0;
  std::string_view text;
};

// Resolves every argument in order and gives the process's exit status: kExitComplete after a complete
// run, kExitWriteFailed when standard output failed (the run stops at the failed line). The texts the
// arguments view must outlive the process's last thread: lookups ahead that a failed run abandons may
// still read them (argv does; the Windows entry keeps its converted words to the end).
int RunDriver(std::vector<Argument> arguments, ProgramNameSource program_name,
              const std::vector<ConsoleForm>& console_forms = {});

// Ends the process with a run's exit status. A run that failed ends at once (std::_Exit): lookups it
// abandoned may still be inside the C library, and neither its exit handlers nor the program's static
// destructors may run under them. Nothing is left to flush: every line and the report went out with the
// system's own write calls.
[[noreturn]] void EndProcess(int status);

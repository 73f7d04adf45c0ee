// A count of the arguments looked up, on standard error, for a long run whose output goes to a file while
// its user watches a terminal: "twoway: 412 of 1000 looked up", rewritten in place at most ten times a
// second once the run has lasted a second, and erased before the run ends or reports anything. Never
// when standard output is a terminal or a pipe (a pager reading it shares the terminal), nor when
// standard error is not a terminal. The terminals are asked once, when the second has passed, so that a
// short run makes no call for it.
#pragma once

#include <cstddef>

#include "app/driver.h"

// The run starts now; `program_name` names the count.
void StartProgress(ProgramNameSource program_name);

// `done` of `total` arguments are looked up and written.
void ShowProgress(std::size_t done, std::size_t total);

// Takes the count off the terminal, if it is shown. Safe to call at any time, from the out-of-memory
// handler too (which is why the count's state lives in this file and not with the run).
void EraseProgress();

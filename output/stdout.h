// Standard output and standard error as the platform gives them. Each platform has a file of its own
// behind this header; the tests put a capturing fake in its place. Only the output layer
// (output/output.cc) writes to standard output.
#pragma once

#include <string>
#include <string_view>

#include "output/escape.h"

// How this platform ends a line.
extern const std::string_view kLineEnd;

// The code page the texts are in, by which they are cut into characters for escaping: on Windows the
// ANSI code page, which the command line, the resolver's answers and the program's path all come in;
// none on POSIX, whose texts are bytes (output/escape.h says how those are cut).
const CodePage* TextCodePage();

// True when standard output is a console (a terminal), where lines are shown as they come. A run asks
// once, when it opens its output.
bool StandardOutputIsConsole();

// Writes all of `bytes` to standard output, going on after short writes, interruptions and a
// non-blocking output that is full for the moment; `to_console` is the run's answer to
// StandardOutputIsConsole. Gives 0 when everything was written, otherwise the system's error code for
// the failure.
int WriteStandardOutput(std::string_view bytes, bool to_console);

// Writes `bytes` to standard error; there is nowhere left to report a failure of that.
void WriteStandardError(std::string_view bytes);

// The system's own words for an error code of WriteStandardOutput.
std::string SystemErrorText(int code);

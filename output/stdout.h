// Standard output and standard error as the platform gives them. Each platform has a file of its own
// behind this header; the tests put a capturing fake in its place. Only the output layer
// (output/output.cc) writes to standard output.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How this platform ends a line.
extern const std::string_view kLineEnd;

// True when standard output is a console (a terminal), where lines are shown as they come. A run asks
// once, when it opens its output.
bool StandardOutputIsConsole();

// True when standard output is a regular file, and when standard error is a console: a long run's count
// of arguments looked up is shown only then (app/progress.h). Asked once, after a run's first second.
bool StandardOutputIsFile();
bool StandardErrorIsConsole();

// How many characters a line of the console behind standard error holds; 0 where it cannot be told.
std::size_t StandardErrorColumns();

// From now on an interrupt (Ctrl-C, SIGINT, SIGTERM, SIGHUP; a console's Ctrl-C, Ctrl-Break or close on
// Windows) first writes `erase` to standard error, then ends the process as the interrupt would have.
// The text is copied; a later call replaces it, the empty text writes nothing. The handlers are set up
// at the first call, so that a run that never calls it changes nothing (at most 255 bytes are kept).
void EraseOnInterrupt(std::string_view erase);

// Writes all of `bytes` to standard output, going on after short writes, interruptions and a
// non-blocking output that is full for the moment; `to_console` is the run's answer to
// StandardOutputIsConsole. Gives 0 when everything was written, otherwise the system's error code for
// the failure.
int WriteStandardOutput(std::string_view bytes, bool to_console);

// Writes `utf8`, text in UTF-8, to standard output that is a console, as the characters it stands for,
// whatever the console's code page: characters that the ANSI code page lacks, typed on Windows. Gives 0
// or the system's error code, as WriteStandardOutput does.
int WriteCharactersToConsole(std::string_view utf8);

// Writes `bytes` to standard error; there is nowhere left to report a failure of that.
void WriteStandardError(std::string_view bytes);

// Writes `before`, the system's own words for `code` (an error code of WriteStandardOutput) and `after`
// to standard error, in one write. The words are the system's in the user's language where the stream
// shows them as they are (a console, or text that converts exactly), else in English.
void WriteErrorReport(std::string_view before, int code, std::string_view after);

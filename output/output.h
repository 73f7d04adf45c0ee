// The run's standard output, and the only writer to it: answer lines, fixed lines and the console's own
// control sequences all go through here, so one mechanism keeps them in order. A console gets every line
// as soon as it is complete; a file or a pipe gets the lines gathered and delivered in one write per
// argument, so that runs sharing a file or a pipe do not mix inside a block. The first failed write ends
// all writing of text: what follows is dropped, and the driver ends the run with ReportWriteFailure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/code_page.h"

struct Output {
  bool console = false;  // standard output is a console; asked once, when the run opens it
  // The attribute last applied through this output, for a console layer that cannot ask its console
  // (a terminal takes colours in the text stream and never tells them back). Starts at the terminal's
  // own colours, light grey on black.
  std::uint16_t applied_attribute = 0x07;
  // The code page of the texts, by which they are cut into characters for escaping: none on POSIX.
  const CodePage* code_page = nullptr;
  std::string pending;  // lines written but not yet delivered
  int error = 0;        // the system error code of the failed write; 0 while all is well
};

// An Output on the process's standard output.
Output OpenStandardOutput();

// Writes `text`, its control characters escaped (text/escape.h), as one line: for the fixed lines
// (banner, separator, usage). False once any write of `out` has failed.
bool WriteLine(Output& out, std::string_view text);

// Writes the line `query=answer`, both texts escaped as answer text and joined by a raw '='. False once
// any write of `out` has failed.
bool WriteAnswerLine(Output& out, std::string_view query, std::string_view answer);

// The same for a query that is escaped already: a word shown as it arrived, which was never asked. A
// console is given `console_query` instead where there is one (UTF-8: characters the code page lacks,
// shown as they were typed).
bool WriteShownAnswerLine(Output& out, std::string_view shown_query, std::string_view console_query,
                          std::string_view answer);

// Delivers the lines gathered so far. False once any write of `out` has failed.
bool Deliver(Output& out);

// Writes `bytes` unescaped for the console itself (a colour sequence), after the text gathered so far.
// It is tried even after a failed write, so that a failed run can still put the console's colours back;
// its own failure is kept only where the text had not failed already.
void WriteControl(Output& out, std::string_view bytes);

// Says on standard error why standard output failed, in the name of `program_name`.
void ReportWriteFailure(const Output& out, std::string_view program_name);

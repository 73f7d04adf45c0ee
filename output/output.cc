/*
 * Keeps the run's standard output as pending text, escaped by the system code page, and passes it
 * to WriteStandardOutput: at each line end on a console, otherwise at Deliver. Every text write
 * checks out.error first, so the first failure silences all later text, though WriteControl still
 * writes. WriteShownAnswerLine may send its query to a console on its own through
 * WriteCharactersToConsole, after forcing out the pending lines to keep their order.
 */
#include "output/output.h"

#include "output/stdout.h"
#include "text/escape.h"

Output OpenStandardOutput() {
  Output out;
  out.console = StandardOutputIsConsole();
  // Asked once; every later escape of this output cuts characters by this page.
  out.code_page = SystemCodePage();
  return out;
}

namespace {

bool EndLine(Output& out) {
  out.pending += kLineEnd;
  return out.console ? Deliver(out) : true;
}

}  // namespace

bool WriteLine(Output& out, std::string_view text) {
  if (out.error != 0) return false;
  AppendEscaped(out.pending, text, TextRole::kFixedText, out.code_page);
  return EndLine(out);
}

bool WriteAnswerLine(Output& out, std::string_view query, std::string_view answer) {
  if (out.error != 0) return false;
  AppendEscaped(out.pending, query, TextRole::kAnswerText, out.code_page);
  out.pending += '=';
  AppendEscaped(out.pending, answer, TextRole::kAnswerText, out.code_page);
  return EndLine(out);
}

bool WriteShownAnswerLine(Output& out, std::string_view shown_query, std::string_view console_query,
                          std::string_view answer) {
  if (out.error != 0) return false;
  // Without a console, or with an empty console query, the already escaped shown_query joins the
  // pending line.
  if (out.console && !console_query.empty()) {
    // Not text of the code page: it goes out on its own, after the lines before it.
    if (!Deliver(out)) return false;
    // Written at once, so the '=' and answer gathered after it follow on the same console line.
    out.error = WriteCharactersToConsole(console_query);
    if (out.error != 0) return false;
  } else {
    out.pending += shown_query;
  }
  out.pending += '=';
  AppendEscaped(out.pending, answer, TextRole::kAnswerText, out.code_page);
  return EndLine(out);
}

bool Deliver(Output& out) {
  if (out.error != 0) return false;
  if (!out.pending.empty()) out.error = WriteStandardOutput(out.pending, out.console);
  // Cleared even after a failed write, so a later call never repeats it.
  out.pending.clear();
  return out.error == 0;
}

void WriteControl(Output& out, std::string_view bytes) {
  static_cast<void>(Deliver(out));
  const int error = WriteStandardOutput(bytes, out.console);
  if (out.error == 0) out.error = error;
}

void ReportWriteFailure(const Output& out, std::string_view program_name) {
  // The name is shown as the usage line shows it: a file named with an escape sequence drives no terminal.
  const std::string before =
      EscapeControlCharacters(program_name, out.code_page) + ": cannot write to standard output: ";
  // Example: error 28 gives " (error 28)" and the line end.
  const std::string after = " (error " + std::to_string(out.error) + ")" + std::string(kLineEnd);
  WriteErrorReport(before, out.error, after);
}

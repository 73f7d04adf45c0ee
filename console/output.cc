/*
 * Gathers the run's lines in a pending buffer, escaping control bytes as \xHH, and hands them to
 * WriteStandardOutput. A console gets each line as soon as it ends; other output waits for
 * Deliver. The first error code stays in out.error and stops every later text write, while
 * WriteControl still sends its raw bytes.
 */
#include "console/output.h"

#include "console/stdout.h"

Output OpenStandardOutput() {
  Output out;
  out.console = StandardOutputIsConsole();
  return out;
}

namespace {

bool IsControlByte(unsigned char byte) { return byte < 32 || byte == 127; }

// The '=' keeps a line's first raw '=' as the join, and the '\' makes every backslash start an
// escape.
bool IsAnswerEscape(unsigned char byte) { return IsControlByte(byte) || byte == '=' || byte == '\\'; }

// Escapes straight into the line being gathered, so that a line is copied once.
template <typename NeedsEscape>
void AppendEscaped(std::string& escaped, std::string_view text, NeedsEscape needs_escape) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (needs_escape(byte)) {
      escaped += "\\x";
      // Example: byte 0x1b gives nibbles 1 and 0xb, so "\x1b"; a '=' in answer text gives "\x3d".
      escaped += kHexDigits[byte >> 4];
      escaped += kHexDigits[byte & 0x0f];
    } else {
      escaped += c;
    }
  }
}

bool EndLine(Output& out) {
  out.pending += kLineEnd;
  // Elsewhere the line stays pending until the caller delivers.
  return out.console ? Deliver(out) : true;
}

}  // namespace

std::string EscapeControlBytes(std::string_view text) {
  std::string escaped;
  AppendEscaped(escaped, text, IsControlByte);
  return escaped;
}

std::string EscapeAnswerText(std::string_view text) {
  std::string escaped;
  AppendEscaped(escaped, text, IsAnswerEscape);
  return escaped;
}

bool WriteLine(Output& out, std::string_view text) {
  if (out.error != 0) return false;
  AppendEscaped(out.pending, text, IsControlByte);
  return EndLine(out);
}

bool WriteAnswerLine(Output& out, std::string_view query, std::string_view answer) {
  if (out.error != 0) return false;
  AppendEscaped(out.pending, query, IsAnswerEscape);
  out.pending += '=';
  AppendEscaped(out.pending, answer, IsAnswerEscape);
  return EndLine(out);
}

bool Deliver(Output& out) {
  if (out.error != 0) return false;
  if (!out.pending.empty()) out.error = WriteStandardOutput(out.pending, out.console);
  // Cleared even on failure, so nothing is written twice; the kept error blocks later text.
  out.pending.clear();
  return out.error == 0;
}

void WriteControl(Output& out, std::string_view bytes) {
  // The gathered text goes first so the control bytes land after it; a failure there is already in
  // out.error.
  static_cast<void>(Deliver(out));
  const int error = WriteStandardOutput(bytes, out.console);
  // Only the first error is kept, so a text failure is reported before a control one.
  if (out.error == 0) out.error = error;
}

int ReportWriteFailure(const Output& out, std::string_view program_name) {
  std::string report(program_name);
  report += ": cannot write to standard output: ";
  report += SystemErrorText(out.error);
  report += " (error ";
  report += std::to_string(out.error);
  report += ")";
  report += kLineEnd;
  WriteStandardError(report);
  return 1;
}

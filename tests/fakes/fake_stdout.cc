/*
 * Fakes standard output and standard error over the shared FakeStdout, whose flags the tests set
 * and whose records they read. Each successful write is appended to writes, and WrittenText joins
 * them. Each standard-error write notes how much of that joined text came before it. A write fails
 * when the caller's console answer differs from the fake's, or from the write numbered
 * failing_write onwards.
 */
#include "tests/fakes/fake_stdout.h"

#include <cstdio>

#include "output/stdout.h"
#include "text/code_page.h"

FakeStdout& TheFakeStdout() {
  static FakeStdout fake;
  return fake;
}

std::string WrittenText() {
  std::string text;
  for (const std::string& write : TheFakeStdout().writes) text += write;
  return text;
}

const std::string_view kLineEnd = "\n";

const CodePage* SystemCodePage() { return TheFakeStdout().code_page; }

bool StandardOutputIsConsole() {
  FakeStdout& fake = TheFakeStdout();
  ++fake.console_checks;
  return fake.console;
}

int WriteStandardOutput(std::string_view bytes, bool to_console) {
  FakeStdout& fake = TheFakeStdout();
  // Such a write is neither counted as an attempt nor kept.
  if (to_console != fake.console) return fake.wrong_console_answer;
  // Counts every write past the console check, failed or not. With failing_write 2, the third such
  // write and all later ones fail, except writes beginning with ESC when colours_still_written is
  // set.
  const int attempt = fake.attempts++;
  const bool colour = !bytes.empty() && bytes.front() == '\x1b';
  if (fake.failing_write >= 0 && attempt >= fake.failing_write && !(colour && fake.colours_still_written)) {
    return fake.error;
  }
  fake.writes.emplace_back(bytes);
  if (fake.standard_error_to_process) static_cast<void>(std::fwrite(bytes.data(), 1, bytes.size(), stderr));
  return 0;
}

// Kept as written to the console, beside the other writes, and counted as they are.
int WriteCharactersToConsole(std::string_view utf8) {
  if (!TheFakeStdout().console) return TheFakeStdout().wrong_console_answer;
  // Goes through the byte path, so it counts toward attempts and can fail in the same way.
  return WriteStandardOutput(utf8, true);
}

bool StandardOutputIsFile() { return TheFakeStdout().file; }
bool StandardErrorIsConsole() { return TheFakeStdout().error_console; }

std::size_t StandardErrorColumns() { return TheFakeStdout().error_columns; }

void EraseOnInterrupt(std::string_view erase) {
  TheFakeStdout().interrupt_erase = erase;
  ++TheFakeStdout().interrupt_set_ups;
}

void WriteStandardError(std::string_view bytes) {
  // The size of WrittenText is the number of bytes standard output had received before this write.
  TheFakeStdout().error_writes.emplace_back(bytes, WrittenText().size());
  TheFakeStdout().standard_error += bytes;
  if (TheFakeStdout().standard_error_to_process)
    static_cast<void>(std::fwrite(bytes.data(), 1, bytes.size(), stderr));
}

void WriteErrorReport(std::string_view before, int code, std::string_view after) {
  // Code 5 becomes "fake error 5" between the two parts.
  WriteStandardError(std::string(before) + "fake error " + std::to_string(code) + std::string(after));
}

// Standard output for the unit tests: captures every write, can pose as a console and can fail.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "text/code_page.h"

struct FakeStdout {
  bool console = false;
  bool file = false;                    // standard output is a regular file
  bool error_console = false;           // standard error is a console
  const CodePage* code_page = nullptr;  // the texts' code page, as Windows would give it
  int console_checks = 0;               // how often the run asked whether it writes to a console
  // What a write answers when it is told the wrong thing about the console: a write must carry the
  // run's own answer.
  int wrong_console_answer = 22;
  // The write (counted from 0 over all attempts) that fails with `error`, and every one after it; -1
  // for none. With `colours_still_written`, colour sequences go through all the same, as on a terminal
  // that takes no more text.
  int failing_write = -1;
  bool colours_still_written = false;
  int error = 28;
  int attempts = 0;
  std::vector<std::string> writes;  // what each successful write carried
  std::string standard_error;
  // Each write to standard error, with how many bytes standard output had received before it.
  std::vector<std::pair<std::string, std::size_t>> error_writes;
  std::size_t error_columns = 0;  // the console's width behind standard error; 0: not told
  std::string interrupt_erase;    // what an interrupt would write first
  int interrupt_set_ups = 0;      // calls of EraseOnInterrupt
  // Standard error, and what standard output receives, also to the process's own standard error, for
  // death tests, which see only that.
  bool standard_error_to_process = false;
};

FakeStdout& TheFakeStdout();

// All successful writes, joined.
std::string WrittenText();

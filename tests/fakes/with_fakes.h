// What the tests of the run share: a base fixture that resets the three fakes (resolver, standard
// output, console), and command lines written as lists of words.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/driver.h"
#include "tests/fakes/fake_console.h"
#include "tests/fakes/fake_sockets.h"
#include "tests/fakes/fake_stdout.h"

// A word of a test's command line: its text, and whether it arrived exactly (a Windows word with a
// character the code page lacks did not), with how a console shows such a word. Built from a bare
// string, so that a list of words reads as a command line.
struct Word {
  // cppcheck-suppress noExplicitConstructor
  Word(const char* text_) : text(text_) {}  // NOLINT(google-explicit-constructor)
  // cppcheck-suppress noExplicitConstructor
  Word(std::string text_, bool exact_ = true, std::string on_console_ = {})  // NOLINT
      : text(std::move(text_)), exact(exact_), on_console(std::move(on_console_)) {}
  std::string text;
  bool exact = true;
  std::string on_console;
};

// The arguments of `words`, viewing their texts: `words` must outlive the run.
inline std::vector<Argument> ArgumentsOf(const std::vector<Word>& words) {
  std::vector<Argument> arguments;
  arguments.reserve(words.size());
  for (const Word& word : words) arguments.push_back(Argument{word.text, word.exact});
  return arguments;
}

// How a console shows those of `words` that have a console form.
inline std::vector<ConsoleForm> ConsoleFormsOf(const std::vector<Word>& words) {
  std::vector<ConsoleForm> forms;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!words[i].on_console.empty()) forms.push_back(ConsoleForm{i, words[i].on_console});
  }
  return forms;
}

class WithFakes : public testing::Test {
 protected:
  void SetUp() override {
    TheFakeStdout() = FakeStdout{};
    TheFakeConsole() = FakeConsole{};
    ResetFakeResolver();
  }
};

// The count of arguments looked up, on standard error, as a long run to a file shows it on a terminal:
// what it counts, how it is taken off (at the end, before a report, on an interrupt), how often it is
// written, and that it fits the terminal's line.
#include "app/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/driver.h"
#include "tests/fakes/with_fakes.h"

namespace {

std::string ProgramName() { return "two-way"; }

const std::string kSeparator = "===========================";

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t found = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++found;
  return found;
}

// A run of 60 names whose lookups take 12 ms each, one at a time: about a second and a half, to a file,
// watched on a terminal.
class Progress : public WithFakes {
 protected:
  void SetUp() override {
    WithFakes::SetUp();
    TheFakeStdout().file = true;
    TheFakeStdout().error_console = true;
    FakeResolver& fake = TheFakeResolver();
    fake.lookups_may_overlap = false;
    fake.delay = [](const std::string&) { return std::chrono::microseconds(std::chrono::milliseconds(12)); };
    for (int i = 0; i < 60; ++i) {
      words_.push_back("n" + std::to_string(i) + ".test");
      fake.address_of_name[words_.back().text] = {192, 0, 2, static_cast<std::uint8_t>(i)};
    }
  }

  int Run() {
    const auto started = std::chrono::steady_clock::now();
    const int status = RunDriver(ArgumentsOf(words_), ProgramName);
    took_ = std::chrono::steady_clock::now() - started;
    return status;
  }

  // The counts written, each with the bytes standard output had then.
  std::vector<std::pair<std::string, std::size_t>> Counts() const {
    std::vector<std::pair<std::string, std::size_t>> counts;
    for (const auto& [text, before] : TheFakeStdout().error_writes) {
      if (text.find("looked up") != std::string::npos || text.find(" of ") != std::string::npos) {
        counts.emplace_back(text, before);
      }
    }
    return counts;
  }

  std::vector<Word> words_;
  std::chrono::steady_clock::duration took_{};
};

TEST_F(Progress, CountsTheArgumentsWrittenAndTakesItselfOffExactly) {
  ASSERT_EQ(Run(), kExitComplete);
  const auto counts = Counts();
  ASSERT_FALSE(counts.empty());
  std::size_t widest = 0;
  const std::string opening = "\rtwo-way: ";
  for (const auto& [text, before] : counts) {
    // "\rtwo-way: N of 60 looked up", blanks after it where a longer count stood.
    ASSERT_EQ(text.rfind(opening, 0), 0U) << text;
    const std::size_t of = text.find(" of 60 looked up", opening.size());
    ASSERT_NE(of, std::string::npos) << text;
    const std::string number = text.substr(opening.size(), of - opening.size());
    ASSERT_TRUE(!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) << text;
    // Each count is the blocks already written, no more and no fewer.
    EXPECT_EQ(std::stoul(number), Count(WrittenText().substr(0, before), kSeparator)) << text;
    widest = std::max(widest, text.size() - 1);
  }
  // Taken off at the end: blanks over every character it showed, and no more.
  const std::string& last = TheFakeStdout().error_writes.back().first;
  EXPECT_EQ(last, "\r" + std::string(widest, ' ') + "\r");
  // An interrupt would have erased the same; after the end it writes nothing.
  EXPECT_GE(TheFakeStdout().interrupt_set_ups, 1);
  EXPECT_EQ(TheFakeStdout().interrupt_erase, "");
}

TEST_F(Progress, AtMostTenTimesASecondAfterTheFirst) {
  ASSERT_EQ(Run(), kExitComplete);
  const double counted = std::chrono::duration<double>(took_).count() - 1.0;
  ASSERT_GT(counted, 0.2);
  EXPECT_LE(static_cast<double>(Counts().size()), counted * 10 + 1.5)
      << Counts().size() << " in " << counted << " s";
}

TEST_F(Progress, FitsANarrowTerminalsLine) {
  for (const std::size_t columns : {std::size_t{24}, std::size_t{12}, std::size_t{6}}) {
    TheFakeStdout() = FakeStdout{};
    TheFakeStdout().file = true;
    TheFakeStdout().error_console = true;
    TheFakeStdout().error_columns = columns;
    ForgetFakeCalls();
    ASSERT_EQ(Run(), kExitComplete);
    for (const auto& [text, before] : TheFakeStdout().error_writes) {
      // Short of the last column, where a terminal wraps and leaves a row behind.
      const auto returns = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'));
      EXPECT_LT(text.size() - returns, columns) << columns << ": " << text;
    }
    if (columns == 24) {
      EXPECT_FALSE(Counts().empty());
    }
  }
}

TEST_F(Progress, IsTakenOffBeforeTheReportOfAFailedWrite) {
  // The banner and 51 blocks go out (over a second), then the next block's write fails.
  TheFakeStdout().failing_write = 52;
  ASSERT_EQ(Run(), kExitWriteFailed);
  const std::string& error = TheFakeStdout().standard_error;
  const std::size_t last_count = error.rfind(" looked up");
  ASSERT_NE(last_count, std::string::npos) << error;
  const std::size_t report = error.find("two-way: cannot write", last_count);
  ASSERT_NE(report, std::string::npos) << error;
  // Right before the report: blanks over every character the count showed, the cursor back at the
  // line's start.
  const std::size_t line_start = error.rfind('\r', last_count);
  const std::size_t shown = last_count + std::string(" looked up").size() - line_start - 1;
  const std::string erase = "\r" + std::string(shown, ' ') + "\r";
  ASSERT_GE(report, erase.size());
  EXPECT_EQ(error.substr(report - erase.size(), erase.size()), erase) << error;
}

TEST_F(Progress, AShortRunShowsNothingAndSetsNothingUp) {
  words_.erase(words_.begin() + 3, words_.end());
  ASSERT_EQ(Run(), kExitComplete);
  EXPECT_EQ(TheFakeStdout().standard_error, "");
  EXPECT_EQ(TheFakeStdout().interrupt_set_ups, 0);
}

}  // namespace

// Lookups side by side over the fake resolver, whose answers come late and out of order: the output is
// the one-at-a-time run's, byte for byte; each argument's second lookup follows its first; no more than
// the window is in flight; a run answered at once starts no worker; a failed write or memory running out
// in a worker ends the run as it would without them.
#include "resolve/lookahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/driver.h"
#include "app/out_of_memory.h"
#include "resolve/sockets.h"
#include "tests/fakes/fake_console.h"
#include "tests/fakes/fake_sockets.h"
#include "tests/fakes/fake_stdout.h"
#include "tests/fakes/with_fakes.h"

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

std::string ProgramName() { return "two-way"; }

class SideBySide : public WithFakes {
 protected:
  void SetUp() override {
    WithFakes::SetUp();
    FakeResolver& fake = TheFakeResolver();
    // 300 names with addresses, every tenth address without a name, every seventh name unknown, and
    // addresses given as arguments.
    for (int i = 0; i < 300; ++i) {
      const std::string name = "host-" + std::to_string(i) + ".test";
      arguments_.push_back(name);
      if (i % 7 == 3) continue;
      const Ipv4Address address{198, 51, static_cast<std::uint8_t>(100 + i / 250),
                                static_cast<std::uint8_t>(i % 250)};
      fake.address_of_name[name] = address;
      if (i % 10 != 5) fake.name_of_address[address] = i % 3 == 0 ? "other-" + name : name;
      if (i % 11 == 0) arguments_.push_back(DottedAddress(address));
    }
  }

  // The text a run writes, and the calls it made.
  std::string RunAll() {
    words_.assign(arguments_.begin(), arguments_.end());
    status_ = RunDriver(ArgumentsOf(words_), ProgramName);
    return WrittenText();
  }

  std::string OneAtATime() {
    TheFakeResolver().lookups_may_overlap = false;
    const std::string text = RunAll();
    TheFakeStdout() = FakeStdout{};
    TheFakeResolver().lookups_may_overlap = true;
    ForgetFakeCalls();
    return text;
  }

  std::vector<std::string> arguments_;
  std::vector<Word> words_;  // kept: workers abandoned by a failed run may still read them
  int status_ = -1;
};

// A delay for every query, random but the same for a query each time it is asked: the first query is
// far away, so that the run starts looking ahead; the rest come back in any order.
std::function<microseconds(const std::string&)> RandomDelays(unsigned seed) {
  return [seed](const std::string& call) {
    if (call == "name host-0.test") return microseconds(milliseconds(10));
    std::seed_seq mixed{seed, static_cast<unsigned>(std::hash<std::string>{}(call))};
    std::mt19937 random(mixed);
    return microseconds(std::uniform_int_distribution<int>(0, 3000)(random));
  };
}

TEST_F(SideBySide, AnswersDelayedAtRandomGiveTheOneAtATimeOutputByteForByte) {
  const std::string expected = OneAtATime();
  for (unsigned seed = 1; seed <= 5; ++seed) {
    TheFakeStdout() = FakeStdout{};
    ForgetFakeCalls();
    TheFakeResolver().delay = RandomDelays(seed);
    EXPECT_EQ(RunAll(), expected) << "seed " << seed;
    EXPECT_EQ(status_, 0);
    // It did look ahead, within the window.
    EXPECT_GT(TheFakeResolver().most_in_flight, 10) << "seed " << seed;
    EXPECT_LE(TheFakeResolver().most_in_flight, static_cast<int>(kWindowCeiling)) << "seed " << seed;
  }
}

TEST_F(SideBySide, EachArgumentsSecondLookupAsksItsFirstAnswerAfterIt) {
  TheFakeResolver().delay = RandomDelays(7);
  RunAll();
  const std::vector<std::string>& calls = TheFakeResolver().calls;
  for (int i = 0; i < 300; ++i) {
    const std::string name = "host-" + std::to_string(i) + ".test";
    const auto address = TheFakeResolver().address_of_name.find(name);
    if (address == TheFakeResolver().address_of_name.end()) continue;
    const auto forward = std::find(calls.begin(), calls.end(), "name " + name);
    const auto reverse = std::find(forward, calls.end(), "address " + DottedAddress(address->second));
    EXPECT_NE(reverse, calls.end()) << name;
  }
}

TEST_F(SideBySide, ARunAnsweredAtOnceLooksNothingUpAhead) {
  RunAll();
  EXPECT_EQ(TheFakeResolver().most_in_flight, 1);
}

TEST_F(SideBySide, WhereLookupsMayNotOverlapTheyGoOneAtATime) {
  TheFakeResolver().lookups_may_overlap = false;
  TheFakeResolver().delay = [](const std::string&) { return microseconds(milliseconds(5)); };
  arguments_.resize(20);
  RunAll();
  EXPECT_EQ(TheFakeResolver().most_in_flight, 1);
}

TEST_F(SideBySide, AFailedWriteEndsTheRunAtOnceAndStartsNoFurtherLookup) {
  // The first argument's lookups take 10 ms, so that the run looks ahead; every other takes three
  // seconds, which the run must not wait for once its first block has failed.
  TheFakeResolver().delay = [](const std::string& call) {
    const bool first = call == "name host-0.test" || call == "address 198.51.100.0";
    return first ? microseconds(milliseconds(10)) : microseconds(std::chrono::seconds(3));
  };
  TheFakeStdout().failing_write = 1;  // the banner goes out, the first block fails
  // Names alone: an address argument would ask the first argument's fast address again.
  arguments_.erase(
      std::remove_if(arguments_.begin(), arguments_.end(),
                     [](const std::string& argument) { return argument.rfind("host-", 0) != 0; }),
      arguments_.end());
  RunAll();
  EXPECT_EQ(status_, 1);
  {
    // It returned while the lookups ahead were still waiting: only the first argument's were answered.
    const std::lock_guard<std::mutex> held(TheFakeResolver().calls_lock);
    EXPECT_EQ(TheFakeResolver().answered, 2);
  }
  // The abandoned lookups end (none asks its second); none starts after them.
  for (int waited = 0; waited < 100; ++waited) {
    std::this_thread::sleep_for(milliseconds(100));
    const std::lock_guard<std::mutex> held(TheFakeResolver().calls_lock);
    if (TheFakeResolver().in_flight == 0) break;
  }
  std::this_thread::sleep_for(milliseconds(100));
  const std::lock_guard<std::mutex> held(TheFakeResolver().calls_lock);
  const std::vector<std::string>& calls = TheFakeResolver().calls;
  const auto queries =
      std::count_if(calls.begin(), calls.end(), [](const std::string& call) { return call != "start"; });
  EXPECT_LE(queries, static_cast<std::ptrdiff_t>(2 + kWindowCeiling));
}

// The first argument far away, so that the rest are looked up ahead; b.test's lookup runs out of memory.
[[noreturn]] void RunOutOfMemoryAhead() {
  TheFakeStdout() = FakeStdout{};
  TheFakeConsole() = FakeConsole{};
  TheFakeStdout().standard_error_to_process = true;
  InstallOutOfMemoryHandler(ProgramName);
  ResetFakeResolver();
  FakeResolver& fake = TheFakeResolver();
  fake.address_of_name["far.test"] = {192, 0, 2, 1};
  fake.delay = [](const std::string& call) {
    return call == "name far.test" ? microseconds(milliseconds(10)) : microseconds(100);
  };
  fake.out_of_memory = {"name b.test"};
  static const std::vector<Word> words = {"far.test", "a.test", "b.test", "c.test", "d.test"};
  std::exit(RunDriver(ArgumentsOf(words), ProgramName));
}

TEST(SideBySideOutOfMemory, MemoryThatRanOutAheadEndsTheRunWhenItsArgumentsTurnComes) {
  // The blocks before the argument whose lookup ran out, then the report: nothing of b.test.
  EXPECT_EXIT(RunOutOfMemoryAhead(), testing::ExitedWithCode(1),
              "a\\.test=\n=\n=+\ntwo-way: out of memory\n$");
}

}  // namespace

// Lookups side by side over the fake resolver, whose answers come late and out of order: the output is
// the one-at-a-time run's, byte for byte; each argument's second lookup follows its first; no more than
// the window is in flight; a run answered at once starts no worker; a failed write or memory running out
// in a worker ends the run as it would without them.
#include "resolve/lookahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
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

  // How many lines of `written` differ from those of `expected` (a run's whole output is too long to
  // show).
  static int LinesNotAsIn(const std::string& written, const std::string& expected) {
    std::istringstream a(written);
    std::istringstream b(expected);
    int differ = 0;
    std::string line_a;
    std::string line_b;
    while (std::getline(a, line_a)) {
      if (!std::getline(b, line_b) || line_a != line_b) ++differ;
    }
    while (std::getline(b, line_b)) ++differ;
    return differ;
  }

  // The two answer lines of `argument` as the fake's tables say, judged without the run.
  static std::string BlockOf(const std::string& argument) {
    const FakeResolver& fake = TheFakeResolver();
    const auto name_of = [&fake](const Ipv4Address& address) {
      const auto found = fake.name_of_address.find(address);
      return found == fake.name_of_address.end() ? std::string() : found->second;
    };
    const auto address_of = [&fake](const std::string& name) {
      const auto found = fake.address_of_name.find(name);
      return found == fake.address_of_name.end() ? std::string() : DottedAddress(found->second);
    };
    unsigned parts[4] = {};
    if (std::sscanf(argument.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]) == 4) {
      const std::string name =
          name_of({static_cast<std::uint8_t>(parts[0]), static_cast<std::uint8_t>(parts[1]),
                   static_cast<std::uint8_t>(parts[2]), static_cast<std::uint8_t>(parts[3])});
      return argument + "=" + name + "\n" + name + "=" + address_of(name) + "\n";
    }
    const std::string address = address_of(argument);
    std::string name;
    if (unsigned a = 0, b = 0, c = 0, d = 0;
        std::sscanf(address.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d) == 4) {
      name = name_of({static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b),
                      static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(d)});
    }
    return argument + "=" + address + "\n" + address + "=" + name + "\n";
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
    // It did look ahead, within the window. (How far it got in answers this quick depends on how soon
    // the machine runs the workers; the window's growth is judged with answers 10 ms away, below.)
    EXPECT_GT(TheFakeResolver().most_in_flight, 1) << "seed " << seed;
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

namespace {

// The window's policy on its own: how it grows, how it falls, and when "try again" is an answer.
TEST(WindowPolicy, GrowsByOneAnAnswerUpToTheThresholdThenByOneARoundTrip) {
  Window window;
  const double first = window.size;
  window = AfterAnswer(window);
  EXPECT_EQ(window.size, first + 1);
  window.threshold = window.size;
  const double above = window.size;
  // A round trip's answers, one a lookup in flight: one more in all.
  for (int i = 0; i < static_cast<int>(above); ++i) window = AfterAnswer(window);
  EXPECT_NEAR(window.size, above + 1, 0.05);
  // Never beyond the ceiling.
  window.threshold = kWindowCeiling;
  for (int i = 0; i < 1000; ++i) window = AfterAnswer(window);
  EXPECT_EQ(window.size, kWindowCeiling);
}

TEST(WindowPolicy, FallsToHalfTheLevelThatWasRefusedOnceABurst) {
  Window window;
  window.size = 100;
  // Refused at 60 in flight, the 500th lookup asked, the 520th asked by now.
  window = AfterTryAgain(window, 60, 500, 520);
  EXPECT_EQ(window.size, 30);
  EXPECT_EQ(window.threshold, 30);
  // Another of the same burst (asked before the fall): no second fall.
  window = AfterTryAgain(window, 58, 510, 530);
  EXPECT_EQ(window.size, 30);
  // One asked after the fall: the path is still full.
  window = AfterTryAgain(window, 30, 525, 540);
  EXPECT_EQ(window.size, 15);
  // Never below one.
  for (std::uint64_t asked = 600; asked < 700; asked += 10)
    window = AfterTryAgain(window, 1, asked, asked + 1);
  EXPECT_EQ(window.size, 1);
  EXPECT_TRUE(MayAsk(window, 0));
  EXPECT_FALSE(MayAsk(window, 1));
}

TEST(WindowPolicy, TryAgainIsFinalAloneOrFromASilentPathElseAskedAgainThenAlone) {
  const struct {
    std::size_t peak;
    bool silent;
    int tries;
    TryAgain verdict;
  } cases[] = {
      {1, false, 1, TryAgain::kFinal},  // alone: what the one-at-a-time run gets
      {1, false, 5, TryAgain::kFinal},
      {200, true, 1, TryAgain::kFinal},    // nobody answered while it waited out its time-out
      {2, false, 1, TryAgain::kAskAgain},  // perhaps refused for the load: fewer in flight
      {150, false, 1, TryAgain::kAskAgain},
      {150, false, kTriesSideBySide, TryAgain::kAskAlone},  // then alone
      {3, false, kTriesSideBySide + 1, TryAgain::kAskAlone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JudgeTryAgain(c.peak, c.silent, c.tries), c.verdict)
        << c.peak << " " << c.silent << " " << c.tries;
  }
}

// The mechanism over the fake resolver, with the roads of the run: a forwarder of limited capacity in
// front of a name server whose answers come late.
class BehindAForwarder : public SideBySide {
 protected:
  // Queries beyond `limit` in flight are told "try again" at once, as dnsmasq refuses what its table of
  // forwarded queries cannot hold.
  void LimitTo(int limit) {
    TheFakeResolver().try_again = [limit](const std::string&, int in_flight) { return in_flight > limit; };
    TheFakeResolver().try_again_at_once = true;
  }
};

TEST_F(BehindAForwarder, EveryLineIsTheOneAtATimeRunsAndTheRunSettlesBelowTheLimit) {
  const std::string expected = OneAtATime();
  for (const int limit : {2, 12, 40}) {
    TheFakeStdout() = FakeStdout{};
    ForgetFakeCalls();
    LimitTo(limit);
    TheFakeResolver().delay = RandomDelays(static_cast<unsigned>(limit));
    const std::string written = RunAll();
    EXPECT_EQ(LinesNotAsIn(written, expected), 0) << "limit " << limit;
    const std::lock_guard<std::mutex> held(TheFakeResolver().calls_lock);
    // Refused now and then while it found the limit (or never, on a machine slow enough that the window
    // never passed it), not for most of its lookups.
    const int lookups = static_cast<int>(TheFakeResolver().calls.size());
    EXPECT_LT(TheFakeResolver().told_try_again, lookups / 4) << "limit " << limit;
    // Found, not hammered: above the limit by at most the first window and one round trip's doubling.
    EXPECT_LE(TheFakeResolver().most_in_flight, 2 * limit + static_cast<int>(kFirstWindow))
        << "limit " << limit;
  }
}

TEST_F(BehindAForwarder, ANameThatFailsAloneTooEndsEmptyAsOneAtATime) {
  // A name whose server always fails: "try again" alone as well; every other answer is kept.
  TheFakeResolver().try_again = [](const std::string& call, int in_flight) {
    return call == "name host-40.test" || in_flight > 8;
  };
  TheFakeResolver().address_of_name["host-40.test"] = {198, 51, 100, 40};
  TheFakeResolver().delay = RandomDelays(11);
  const std::string written = RunAll();
  EXPECT_NE(written.find("\nhost-40.test=\n=\n"), std::string::npos);
  TheFakeResolver().try_again = nullptr;
  TheFakeResolver().address_of_name.erase("host-40.test");
  TheFakeStdout() = FakeStdout{};
  EXPECT_EQ(LinesNotAsIn(written, OneAtATime()), 0);
}

// A name server that never answers some names: the lookups wait out a time-out and are told "try again"
// with nobody answered meanwhile. Asked again they would wait the same: they are final at once, each
// asked once, also where the run's first argument is such a name (the caller asked it alone: its "try
// again" is final though the workers start after it).
TEST_F(BehindAForwarder, NamesNeverAnsweredCostOneTimeOutSideBySideNotOneEach) {
  TheFakeResolver().address_of_name["far.test"] = {192, 0, 2, 1};
  TheFakeResolver().delay = [](const std::string& call) {
    return call.find("silent") != std::string::npos ? microseconds(kSilence + milliseconds(50))
                                                    : microseconds(milliseconds(10));
  };
  TheFakeResolver().try_again = [](const std::string& call, int) {
    return call.find("silent") != std::string::npos;
  };
  for (const bool silent_first : {false, true}) {
    TheFakeStdout() = FakeStdout{};
    ForgetFakeCalls();
    arguments_.clear();
    if (!silent_first) arguments_.push_back("far.test");
    for (int i = 0; i < 6; ++i) arguments_.push_back("silent-" + std::to_string(i) + ".test");
    const auto started = std::chrono::steady_clock::now();
    const std::string written = RunAll();
    const auto took = std::chrono::steady_clock::now() - started;
    const std::lock_guard<std::mutex> held(TheFakeResolver().calls_lock);
    for (int i = 0; i < 6; ++i) {
      const std::string name = "silent-" + std::to_string(i) + ".test";
      EXPECT_NE(written.find(name + "=\n=\n"), std::string::npos) << i;
      EXPECT_EQ(std::count(TheFakeResolver().calls.begin(), TheFakeResolver().calls.end(), "name " + name), 1)
          << name << (silent_first ? ", silent first" : "");
    }
    EXPECT_LT(took, 2 * kSilence + milliseconds(500)) << (silent_first ? "silent first" : "");
  }
}

// Words that did not arrive exactly, among answers that come late: each takes its own place in the
// window, none is asked, and every other argument gets its own answers, also a window's length later.
TEST_F(SideBySide, WordsThatDidNotArriveExactlyAreNeverAskedAndTakeTheirOwnPlaceInTheWindow) {
  // Every 37th argument, and the one a window's length after the first of them, arrive inexact; their
  // texts are names the resolver knows, so asking them would answer.
  std::vector<Word> words;
  std::set<std::size_t> inexact;
  for (std::size_t i = 0; i < arguments_.size(); ++i) {
    const bool name = arguments_[i].rfind("host-", 0) == 0;
    if (name && (i % 37 == 10 || i == 10 + kWindowCeiling)) inexact.insert(i);
  }
  ASSERT_EQ(inexact.count(10 + kWindowCeiling), 1U);
  for (std::size_t i = 0; i < arguments_.size(); ++i)
    words.emplace_back(arguments_[i], inexact.count(i) == 0);
  // The first far, the rest late and out of order; one slow answer a window's length after a skipped one.
  TheFakeResolver().delay = [this](const std::string& call) {
    if (call == "name " + arguments_[10 + kWindowCeiling + 1]) return microseconds(milliseconds(30));
    return RandomDelays(5)(call);
  };
  words_ = words;
  status_ = RunDriver(ArgumentsOf(words_), ProgramName);
  const std::string written = WrittenText();
  EXPECT_EQ(status_, 0);
  // What each block must say: the inexact ones empty, the others as the table says.
  std::string blocks;
  for (std::size_t i = 0; i < arguments_.size(); ++i) {
    const std::string& argument = arguments_[i];
    if (inexact.count(i) != 0) {
      blocks += argument + "=\n=\n";
    } else {
      blocks += BlockOf(argument);
    }
    blocks += "===========================\n";
  }
  EXPECT_NE(written.find(blocks), std::string::npos);
  EXPECT_EQ(written.size() - written.find(blocks), blocks.size());
  const std::lock_guard<std::mutex> held(TheFakeResolver().calls_lock);
  for (const std::size_t i : inexact) {
    for (const std::string& call : TheFakeResolver().calls) EXPECT_NE(call, "name " + arguments_[i]);
  }
}

}  // namespace

namespace {

// The look-ahead alone, over the fake resolver, with roads of the forward lookups: each event wakes the
// one thread that waits for it, so wake-ups grow with the lookups, not with lookups times workers.
TEST_F(SideBySide, EachAnswerAndEachFreedSlotWakesOneThread) {
  constexpr std::size_t kNames = 600;
  // Behind a forwarder that takes 20: the window falls below the workers started, who wait idle.
  TheFakeResolver().try_again = [](const std::string&, int in_flight) { return in_flight > 20; };
  std::vector<std::string> names;
  for (std::size_t i = 0; i < kNames; ++i) {
    names.push_back("n" + std::to_string(i) + ".test");
    TheFakeResolver().address_of_name[names.back()] = {203, 0, 113, static_cast<std::uint8_t>(i % 250)};
  }
  TheFakeResolver().delay = [](const std::string& call) {
    return call == "name n0.test" ? microseconds(milliseconds(10)) : RandomDelays(3)(call);
  };
  Road road;
  road.first = [&names](std::size_t index) { return HostToAddress(names[index]); };
  road.second = [](std::size_t, const std::string& address) { return AddressToHost(address); };
  const std::shared_ptr<LookAhead> ahead = NewLookAhead(kNames, road);
  for (std::size_t i = 0; i < kNames; ++i) {
    const std::string address = FirstAnswerOf(*ahead, i);
    EXPECT_EQ(address, "203.0.113." + std::to_string(i % 250));
    SecondAnswerOf(*ahead, i, address);
  }
  FinishLookingAhead(*ahead);
  const LookAheadCounts counts = CountsOf(*ahead);
  // Workers enough to make a herd tell. (How many start with answers this quick depends on how soon the
  // machine runs them: 9 were seen under ThreadSanitizer on a loaded machine, 25 on a quiet one.)
  EXPECT_GT(counts.workers, 4U);
  // Two lookups and one freed slot an argument, and each lookup asked again: a wake-up each, and on a
  // loaded machine some woken for room another took first (a herd wakes every idle worker each time).
  EXPECT_LE(counts.wake_ups, 4 * kNames + counts.asked_again)
      << counts.workers << " workers, " << counts.asked_again << " asked again";
  // A worker is woken only with room handed to it: a herd (every idle worker woken for each room) wakes
  // hundreds for nothing here (478-673 planted), one wake-up an event next to none. Some still wake for
  // nothing where a worker that had not yet gone to sleep took the room first: 0 on a quiet machine, 31
  // seen under ThreadSanitizer with 219 workers.
  EXPECT_LE(counts.idle_wake_ups, kNames / 5) << counts.workers << " workers";
}

}  // namespace

namespace {

// The start rule: a lookup slowed by a busy machine (it runs, or waits for a processor, for the whole of
// its time) is not one that waits for a far name server.
// A machine loaded beyond its processors (a cgroup's quota, say) can hold a running thread off for a
// while that its clocks count as neither running nor waiting for a processor: of three runs, one at
// least must start no worker, where a rule fooled by the load starts workers in every run.
TEST_F(SideBySide, LookupsSlowedByABusyMachineStartNoWorker) {
  arguments_.resize(40);
  TheFakeResolver().delay = [](const std::string&) { return microseconds(milliseconds(10)); };
  TheFakeResolver().delay_running = true;
  int fewest_in_flight = INT_MAX;
  for (int run = 0; run < 3 && fewest_in_flight > 1; ++run) {
    TheFakeStdout() = FakeStdout{};
    ForgetFakeCalls();
    RunAll();
    fewest_in_flight = std::min(fewest_in_flight, TheFakeResolver().most_in_flight);
  }
  EXPECT_EQ(fewest_in_flight, 1);
}

// One far answer, then answers from near by: the workers start, then stand down, and the caller asks
// alone again; far answers later (host-25, host-250 to 259 and the addresses of 250 on) start them again.
// Every line stays as one at a time.
TEST_F(SideBySide, WorkersStandDownOnceAnswersAreNearAgainAndStartAgainWhenFar) {
  const std::string expected = OneAtATime();
  TheFakeResolver().delay = [](const std::string& call) {
    const bool far = call == "name host-0.test" || call.rfind("name host-25", 0) == 0 ||
                     call.rfind("address 198.51.101.", 0) == 0;
    return far ? microseconds(milliseconds(10)) : microseconds(0);
  };
  Road road;
  road.first = [this](std::size_t index) {
    return arguments_[index].rfind("host-", 0) == 0 ? HostToAddress(arguments_[index])
                                                    : AddressToHost(arguments_[index]);
  };
  road.second = [this](std::size_t index, const std::string& first) {
    return arguments_[index].rfind("host-", 0) == 0 ? AddressToHost(first) : HostToAddress(first);
  };
  const std::shared_ptr<LookAhead> ahead = NewLookAhead(arguments_.size(), road);
  std::string written;
  for (std::size_t i = 0; i < arguments_.size(); ++i) {
    const std::string first = FirstAnswerOf(*ahead, i);
    const std::string second = SecondAnswerOf(*ahead, i, first);
    written += arguments_[i] + "=" + first + "\n" + first + "=" + second + "\n===========================\n";
  }
  FinishLookingAhead(*ahead);
  EXPECT_NE(expected.find(written), std::string::npos);
  const LookAheadCounts counts = CountsOf(*ahead);
  EXPECT_GE(counts.stood_down, 1U);
  EXPECT_EQ(counts.started, 2U);
}

}  // namespace

namespace {

// Far names whose addresses are answered near by (the hosts file names them), behind a forwarder that
// refuses beyond 20: quick second lookups and quick refusals are no sign that the answers are near, and
// the workers keep looking ahead. One at a time this is three seconds.
TEST_F(BehindAForwarder, FarNamesWithNearAddressesKeepTheWorkersLookingAhead) {
  const std::string expected = OneAtATime();
  LimitTo(20);
  TheFakeResolver().delay = [](const std::string& call) {
    return call.rfind("name ", 0) == 0 ? microseconds(milliseconds(10)) : microseconds(0);
  };
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(LinesNotAsIn(RunAll(), expected), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
  EXPECT_GT(TheFakeResolver().most_in_flight, 10);
}

}  // namespace

// The whole run over the fake resolver and a captured standard output.
#include "app/driver.h"

#include <gtest/gtest.h>

#include "app/out_of_memory.h"
#include "tests/fakes/expected_banner.h"
#include "tests/fakes/fake_console.h"
#include "tests/fakes/fake_sockets.h"
#include "tests/fakes/fake_stdout.h"
#include "tests/fakes/with_fakes.h"

namespace {

// The program's file name as the platform would give it, counting how often it is asked.
int program_name_reads = 0;
std::string ProgramName() {
  ++program_name_reads;
  return "two-way";
}

using Calls = std::vector<std::string>;

const std::string kSeparator = "===========================\n";

class Run : public WithFakes {
 protected:
  void SetUp() override {
    WithFakes::SetUp();
    program_name_reads = 0;
    FakeResolver& fake = TheFakeResolver();
    // A name whose address is registered under another (official) name, as a CNAME gives.
    fake.address_of_name["alias.test"] = {198, 51, 100, 7};
    fake.address_of_name["real.test"] = {198, 51, 100, 7};
    fake.name_of_address[{198, 51, 100, 7}] = "real.test";
    // An address whose name has no address of its own.
    fake.name_of_address[{198, 51, 100, 5}] = "orphan.test";
    fake.name_of_address[{255, 255, 255, 255}] = "broadcasthost";
  }
  int RunWith(const std::vector<Word>& words) {
    return RunDriver(ArgumentsOf(words), ProgramName, ConsoleFormsOf(words));
  }
  const Calls& calls() { return TheFakeResolver().calls; }
};

TEST_F(Run, WithoutArgumentsShowsTheBannerAndTheUsageLine) {
  EXPECT_EQ(RunWith({}), 0);
  EXPECT_EQ(WrittenText(), kBanner + "Usage: two-way domain1 [domain2] [domain3]...\n");
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(program_name_reads, 1);
}

TEST_F(Run, ANameGoesForwardThenItsAddressInReverse) {
  EXPECT_EQ(RunWith({"alias.test"}), 0);
  EXPECT_EQ(WrittenText(), kBanner + "alias.test=198.51.100.7\n198.51.100.7=real.test\n" + kSeparator);
  EXPECT_EQ(calls(), (Calls{"start", "name alias.test", "start", "address 198.51.100.7"}));
  // A run that resolves its arguments never needs the program's path.
  EXPECT_EQ(program_name_reads, 0);
}

TEST_F(Run, AnAddressGoesInReverseThenItsNameForward) {
  EXPECT_EQ(RunWith({"198.51.100.7"}), 0);
  EXPECT_EQ(WrittenText(), kBanner + "198.51.100.7=real.test\nreal.test=198.51.100.7\n" + kSeparator);
  EXPECT_EQ(calls(), (Calls{"start", "address 198.51.100.7", "start", "name real.test"}));
}

TEST_F(Run, FailedLookupsEndTheirLinesAtTheEqualsSign) {
  const struct {
    const char* argument;
    std::string lines;
    Calls calls;
  } cases[] = {
      // Address without a name: the empty name is not looked up.
      {"203.0.113.9", "203.0.113.9=\n=\n", {"start", "address 203.0.113.9"}},
      // A name the resolver does not know: the empty address is not looked up either, and so does
      // not turn into 255.255.255.255.
      {"nowhere.test", "nowhere.test=\n=\n", {"start", "name nowhere.test", "start"}},
      // A name registered for an address, without an address of its own.
      {"198.51.100.5",
       "198.51.100.5=orphan.test\norphan.test=\n",
       {"start", "address 198.51.100.5", "start", "name orphan.test"}},
      // Numeric by its look, no address by its numbers.
      {".......", ".......=\n=\n", {"start"}},
      {"999.999.999.999", "999.999.999.999=\n=\n", {"start"}},
      // The empty argument goes forward and asks nothing.
      {"", "=\n=\n", {"start"}},
  };
  for (const auto& c : cases) {
    SetUp();
    EXPECT_EQ(RunWith({c.argument}), 0);
    EXPECT_EQ(WrittenText(), kBanner + c.lines + kSeparator) << c.argument;
    EXPECT_EQ(calls(), c.calls) << c.argument;
  }
}

TEST_F(Run, ArgumentsAreTakenInOrderEachWithItsOwnLookups) {
  EXPECT_EQ(RunWith({"alias.test", "nowhere.test", "alias.test", "198.51.100.5"}), 0);
  // Nothing of one argument shows in the next: the failed one does not repeat the earlier answers.
  EXPECT_EQ(WrittenText(), kBanner +                                                               //
                               "alias.test=198.51.100.7\n198.51.100.7=real.test\n" + kSeparator +  //
                               "nowhere.test=\n=\n" + kSeparator +                                 //
                               "alias.test=198.51.100.7\n198.51.100.7=real.test\n" + kSeparator +  //
                               "198.51.100.5=orphan.test\norphan.test=\n" + kSeparator);
  // No caching: the repeated argument is asked again.
  EXPECT_EQ(calls(), (Calls{"start", "name alias.test", "start", "address 198.51.100.7",  //
                            "start", "name nowhere.test", "start",                        //
                            "start", "name alias.test", "start", "address 198.51.100.7",  //
                            "start", "address 198.51.100.5", "start", "name orphan.test"}));
}

TEST_F(Run, AWordThatDidNotArriveExactlyIsShownButNeverLookedUp) {
  // "localhost" in fullwidth letters, which a code page without them would turn into "localhost". Such a
  // word comes as it is shown, escaped already ("?日" in 1252: a real '?', then the stand-in of a lost
  // character), and is written so, not escaped twice.
  EXPECT_EQ(RunWith({{"alias.test", false}, "198.51.100.7", {"??.test", false}, {"\\x3f?.test", false}}), 0);
  EXPECT_EQ(WrittenText(), kBanner + "alias.test=\n=\n" + kSeparator +
                               "198.51.100.7=real.test\nreal.test=198.51.100.7\n" + kSeparator +
                               "??.test=\n=\n" + kSeparator + "\\x3f?.test=\n=\n" + kSeparator);
  EXPECT_EQ(calls(), (Calls{"start", "address 198.51.100.7", "start", "name real.test"}));
}

TEST_F(Run, AConsoleShowsAWordThatDidNotArriveExactlyAsItWasTyped) {
  // "?日.test" in 1252: a file gets the stand-in, a console the character itself, written on its own
  // between the lines before it and the rest of its line; a word with no console form shows as in a file.
  const std::vector<Word> words = {{"\\x3f?.test", false, "\\x3f\xe6\x97\xa5.test"}, {"??.test", false}};
  for (const bool console : {false, true}) {
    SCOPED_TRACE(console ? "console" : "file");
    TheFakeStdout() = FakeStdout{};
    TheFakeStdout().console = console;
    EXPECT_EQ(RunWith(words), 0);
    const std::vector<std::string>& writes = TheFakeStdout().writes;
    if (console) {
      const std::vector<std::string> expected = {
          "\\x3f\xe6\x97\xa5.test", "=\n", "=\n", kSeparator, "??.test=\n", "=\n", kSeparator};
      ASSERT_GE(writes.size(), expected.size());
      EXPECT_EQ(
          std::vector<std::string>(writes.end() - static_cast<std::ptrdiff_t>(expected.size()), writes.end()),
          expected);
    } else {
      EXPECT_EQ(WrittenText(), kBanner + "\\x3f?.test=\n=\n" + kSeparator + "??.test=\n=\n" + kSeparator);
    }
  }
  EXPECT_TRUE(calls().empty());
}

TEST_F(Run, OptionsAreOnlyNames) {
  EXPECT_EQ(RunWith({"--help"}), 0);
  EXPECT_EQ(WrittenText(), kBanner + "--help=\n=\n" + kSeparator);
}

TEST_F(Run, AnswerTextsAreEscapedAndTheJoinIsNot) {
  // A PTR name that would forge a line, and a hosts-file name holding '=' and '\'.
  TheFakeResolver().name_of_address[{192, 0, 2, 66}] = "evil\n192.0.2.1=trusted\x1b[2J";
  TheFakeResolver().address_of_name["a=b\\x0a.test"] = {192, 0, 2, 3};
  EXPECT_EQ(RunWith({"192.0.2.66", "a=b\\x0a.test"}), 0);
  EXPECT_EQ(WrittenText(), kBanner + "192.0.2.66=evil\\x0a192.0.2.1\\x3dtrusted\\x1b[2J\n" +
                               "evil\\x0a192.0.2.1\\x3dtrusted\\x1b[2J=\n" + kSeparator +
                               "a\\x3db\\x5cx0a.test=192.0.2.3\n192.0.2.3=\n" + kSeparator);
}

TEST_F(Run, AFileGetsTheBannerThenOneWritePerArgument) {
  EXPECT_EQ(RunWith({"alias.test", "203.0.113.9"}), 0);
  EXPECT_EQ(
      TheFakeStdout().writes,
      (std::vector<std::string>{kBanner, "alias.test=198.51.100.7\n198.51.100.7=real.test\n" + kSeparator,
                                "203.0.113.9=\n=\n" + kSeparator}));
}

TEST_F(Run, AConsoleGetsTheBannerInLightGreenAndEveryLineAtOnce) {
  TheFakeStdout().console = true;
  TheFakeConsole().attribute = 0x17;
  EXPECT_EQ(RunWith({"alias.test"}), 0);
  EXPECT_EQ(TheFakeStdout().writes,
            (std::vector<std::string>{"------------------------------------------------\n",
                                      "Domain name resolver Version " TWOWAY_VERSION "\n", "\n", "\n",
                                      "Use it at your OWN-RISKS.\n", "\n",
                                      "Download more free tools at https://www.example.org/tools/\n",
                                      "------------------------------------------------\n",
                                      "alias.test=198.51.100.7\n", "198.51.100.7=real.test\n", kSeparator}));
  // Light green on the console's own blue before the first line, and the blue's own white back after
  // the eighth.
  using Applied = std::vector<std::pair<std::uint16_t, std::size_t>>;
  EXPECT_EQ(TheFakeConsole().applied, (Applied{{0x1a, 0}, {0x17, 8}}));
  // The run asked once whether it writes to a console.
  EXPECT_EQ(TheFakeStdout().console_checks, 1);
}

TEST_F(Run, AFailedWriteStopsTheRunAndTheLookupsAndIsReported) {
  const struct {
    const char* what;
    bool console;
    int failing_write;  // counted from 0 over all writes of the run
    int error;
    std::vector<Word> arguments;
    std::string written;
    Calls calls;
  } cases[] = {
      {"the first block: the second argument is not looked up",
       false,
       1,
       28,
       {"alias.test", "198.51.100.7"},
       kBanner,
       {"start", "name alias.test", "start", "address 198.51.100.7"}},
      {"on a console, the first answer line: its second lookup is not made",
       true,
       8,
       28,
       {"alias.test", "198.51.100.7"},
       kBanner,
       {"start", "name alias.test"}},
      {"the banner: nothing is looked up", false, 0, 9, {"alias.test"}, "", {}},
      {"the usage line", false, 1, 28, {}, kBanner, {}},
  };
  for (const auto& c : cases) {
    SetUp();
    TheFakeStdout().console = c.console;
    TheFakeStdout().failing_write = c.failing_write;
    TheFakeStdout().error = c.error;
    EXPECT_EQ(RunWith(c.arguments), 1) << c.what;
    EXPECT_EQ(WrittenText(), c.written) << c.what;
    EXPECT_EQ(calls(), c.calls) << c.what;
    EXPECT_EQ(TheFakeStdout().standard_error, "two-way: cannot write to standard output: fake error " +
                                                  std::to_string(c.error) + " (error " +
                                                  std::to_string(c.error) + ")\n")
        << c.what;
  }
}

TEST_F(Run, AFailedBannerPutsTheColourBackBeforeTheRunEnds) {
  TheFakeStdout().console = true;
  TheFakeStdout().failing_write = 0;  // the first banner line
  EXPECT_EQ(RunWith({"alias.test"}), 1);
  using Applied = std::vector<std::pair<std::uint16_t, std::size_t>>;
  EXPECT_EQ(TheFakeConsole().applied, (Applied{{0x0a, 0}, {0x07, 0}}));
  EXPECT_TRUE(calls().empty());
}

TEST_F(Run, TheBannerPutsBackTheColoursButNotTheDisplayFlags) {
  TheFakeStdout().console = true;
  TheFakeConsole().attribute = 0x8417;
  EXPECT_EQ(RunWith({}), 0);
  using Applied = std::vector<std::pair<std::uint16_t, std::size_t>>;
  EXPECT_EQ(TheFakeConsole().applied, (Applied{{0x1a, 0}, {0x17, 8}}));
}

TEST(OutOfMemory, EndsTheProcessWithAReportAndExitStatus1) {
  // What operator new calls when it finds no memory; the end-to-end tests make it find none for real.
  EXPECT_EXIT(
      {
        TheFakeStdout().standard_error_to_process = true;
        InstallOutOfMemoryHandler(ProgramName);
        std::get_new_handler()();
      },
      testing::ExitedWithCode(1), "^two-way: out of memory\n$");
}

}  // namespace

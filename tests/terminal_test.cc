// The terminal's console layer: colours as control sequences in the text stream, written through the
// run's output like any text, so that they keep their place between the lines.
#include <gtest/gtest.h>

#include "console/banner.h"
#include "console/colour.h"
#include "console/console.h"
#include "console/sgr.h"
#include "tests/fakes/expected_banner.h"
#include "tests/fakes/fake_stdout.h"

namespace {

TEST(AttributeChangeToSgr, ChangesOnlyWhatDiffers) {
  const struct {
    std::uint16_t from, to;
    const char* sgr;
  } cases[] = {
      {0x07, 0x0a, "\x1b[92m"},  // light green
      {0x0a, 0x07, "\x1b[39m"},  // the terminal's own foreground, not a reset of everything
      {0x07, 0x07, ""},          // nothing to change
      {0x07, 0x8007, ""},        // display flags have no sequence
      {0x07, 0x01, "\x1b[34m"},  // console blue is terminal colour 4
      {0x07, 0x04, "\x1b[31m"},  // console red is terminal colour 1
      {0x07, 0x02, "\x1b[32m"},
      {0x07, 0x06, "\x1b[33m"},
      {0x07, 0x05, "\x1b[35m"},
      {0x07, 0x03, "\x1b[36m"},
      {0x07, 0x00, "\x1b[30m"},
      {0x07, 0x08, "\x1b[90m"},
      {0x07, 0x0c, "\x1b[91m"},
      {0x07, 0x09, "\x1b[94m"},
      {0x07, 0x0f, "\x1b[97m"},
      {0x07, 0x17, "\x1b[44m"},      // the background alone
      {0x07, 0x1a, "\x1b[92;44m"},   // both
      {0x4f, 0x07, "\x1b[39;49m"},   // both back to the terminal's own
      {0x07, 0xc0, "\x1b[30;101m"},  // a bright background
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AttributeChangeToSgr(c.from, c.to), c.sgr) << std::hex << c.from << " " << c.to;
  }
}

class Terminal : public testing::Test {
 protected:
  void SetUp() override {
    TheFakeStdout() = FakeStdout{};
    TheFakeStdout().console = true;
  }
};

TEST_F(Terminal, AnswersWithWhatItLastAppliedStartingFromTheTerminalsOwnColours) {
  Output out = OpenStandardOutput();
  EXPECT_EQ(QueryConsoleAttribute(out), kTerminalDefault);
  SetForeground(out, kLightGreen);
  EXPECT_EQ(QueryConsoleAttribute(out), 0x0a);
  SetForeground(out, 0x07);
  EXPECT_EQ(QueryConsoleAttribute(out), 0x07);
  EXPECT_EQ(TheFakeStdout().writes, (std::vector<std::string>{"\x1b[92m", "\x1b[39m"}));
}

TEST_F(Terminal, ElsewhereAnswersZeroAndWritesNothing) {
  TheFakeStdout().console = false;
  Output out = OpenStandardOutput();
  EXPECT_EQ(QueryConsoleAttribute(out), 0);
  SetForeground(out, kLightGreen);
  ApplyConsoleAttribute(out, 0x1a);
  EXPECT_TRUE(TheFakeStdout().writes.empty());
}

TEST_F(Terminal, TheBannerIsLightGreenBetweenItsColourSequences) {
  Output out = OpenStandardOutput();
  EXPECT_TRUE(ShowBanner(out, "Domain name resolver Version " TWOWAY_VERSION));
  const std::vector<std::string>& writes = TheFakeStdout().writes;
  // Each sequence and each line in a write of its own, in order.
  ASSERT_EQ(writes.size(), 1 + 8 + 1u);
  EXPECT_EQ(writes.front(), "\x1b[92m");
  // The foreground alone goes back: what was set before the run (a background, bold) survives it.
  EXPECT_EQ(writes.back(), "\x1b[39m");
  EXPECT_EQ(WrittenText(), "\x1b[92m" + kBanner + "\x1b[39m");
}

TEST_F(Terminal, AFailedBannerStillPutsTheColoursBack) {
  TheFakeStdout().failing_write = 1;  // the first banner line
  TheFakeStdout().colours_still_written = true;
  Output out = OpenStandardOutput();
  EXPECT_FALSE(ShowBanner(out, "Domain name resolver Version " TWOWAY_VERSION));
  EXPECT_EQ(TheFakeStdout().writes, (std::vector<std::string>{"\x1b[92m", "\x1b[39m"}));
  EXPECT_EQ(out.error, 28);
}

}  // namespace

#include "console/colour.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_console.h"
#include "tests/fakes/fake_stdout.h"

namespace {

TEST(WithForeground, ReplacesTheForegroundAndKeepsTheBackground) {
  const struct {
    std::uint16_t current;
    std::uint8_t colour;
    std::uint16_t expected;
  } cases[] = {
      {0x07, 10, 0x0a},                          // white on black: light green on black
      {0x17, 10, 0x1a},                          // blue background kept
      {0x1a, 0x17, 0x17},                        // and the saved low byte puts it back whole
      {0x0a, 0x07, 0x07},   {0x8417, 10, 0x1a},  // display flags in the high byte are dropped
      {0xc0f0, 0x07, 0xf7}, {0x00, 0x00, 0x00},
      {0x4e, 0xff, 0xff},  // all eight bits of the colour are or-ed in
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithForeground(c.current, c.colour), c.expected) << std::hex << c.current << " " << +c.colour;
  }
}

class Foreground : public testing::Test {
 protected:
  void SetUp() override {
    TheFakeStdout() = FakeStdout{};
    TheFakeConsole() = FakeConsole{};
  }
};

TEST_F(Foreground, KeepsTheConsolesBackgroundAndDropsItsDisplayFlags) {
  TheFakeStdout().console = true;
  TheFakeConsole().attribute = 0x8417;
  Output out = OpenStandardOutput();
  SetForeground(out, kLightGreen);
  EXPECT_EQ(TheFakeConsole().attribute, 0x1a);
}

}  // namespace

#include "console/output.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_stdout.h"

namespace {

TEST(Escaping, FixedLinesEscapeControlBytesAndAnswerTextsAlsoEqualsAndBackslash) {
  const struct {
    std::string text, line, answer;  // the text; escaped as a fixed line; escaped as answer text
  } cases[] = {
      {"plain.example", "plain.example", "plain.example"},
      {"", "", ""},
      {"evil\nforged=1.2.3.4", "evil\\x0aforged=1.2.3.4", "evil\\x0aforged\\x3d1.2.3.4"},
      {"\r\n", "\\x0d\\x0a", "\\x0d\\x0a"},
      {"\x1b[31mred", "\\x1b[31mred", "\\x1b[31mred"},
      {std::string("a\0b", 3), "a\\x00b", "a\\x00b"},
      {"\x1f\x7f", "\\x1f\\x7f", "\\x1f\\x7f"},
      {" ~<>", " ~<>", " ~<>"},  // 32, 126 and the neighbours of '=' are printable
      {"\x80\xff\xc3\xa9", "\x80\xff\xc3\xa9", "\x80\xff\xc3\xa9"},  // bytes from 128 on pass unchanged
      {"a=b.test", "a=b.test", "a\\x3db.test"},
      {"back\\slash", "back\\slash", "back\\x5cslash"},
      // Only escapes: 27 '=' (the separator's text) can no longer be taken for the separator.
      {std::string(27, '='), std::string(27, '='),
       [] {
         std::string escaped;
         for (int i = 0; i < 27; ++i) escaped += "\\x3d";
         return escaped;
       }()},
      // A text that looks like an escape is itself escaped, so it reads back as written.
      {"esc\\x0a.test", "esc\\x0a.test", "esc\\x5cx0a.test"},
      {"\\\\", "\\\\", "\\x5c\\x5c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeControlBytes(c.text), c.line) << c.line;
    EXPECT_EQ(EscapeAnswerText(c.text), c.answer) << c.answer;
  }
}

class Delivery : public testing::Test {
 protected:
  void SetUp() override { TheFakeStdout() = FakeStdout{}; }
};

TEST_F(Delivery, AnAnswerLineIsJoinedByOneRawEqualsSign) {
  TheFakeStdout().console = true;
  Output out = OpenStandardOutput();
  EXPECT_TRUE(WriteAnswerLine(out, "a=b.test", "192.0.2.3"));
  EXPECT_TRUE(WriteAnswerLine(out, "", ""));
  EXPECT_TRUE(WriteLine(out, "==="));
  EXPECT_EQ(TheFakeStdout().writes, (std::vector<std::string>{"a\\x3db.test=192.0.2.3\n", "=\n", "===\n"}));
}

TEST_F(Delivery, AConsoleGetsEachLineAtOnce) {
  TheFakeStdout().console = true;
  Output out = OpenStandardOutput();
  EXPECT_TRUE(WriteLine(out, "one"));
  EXPECT_TRUE(WriteLine(out, "two\x1b"));
  EXPECT_EQ(TheFakeStdout().writes, (std::vector<std::string>{"one\n", "two\\x1b\n"}));
}

TEST_F(Delivery, AFileGetsTheGatheredLinesInOneWrite) {
  Output out = OpenStandardOutput();
  EXPECT_TRUE(WriteLine(out, "one"));
  EXPECT_TRUE(WriteLine(out, "two"));
  EXPECT_TRUE(TheFakeStdout().writes.empty());
  EXPECT_TRUE(Deliver(out));
  EXPECT_TRUE(Deliver(out));  // nothing gathered: no empty write
  EXPECT_EQ(TheFakeStdout().writes, (std::vector<std::string>{"one\ntwo\n"}));
}

TEST_F(Delivery, AControlSequenceFollowsTheTextGatheredBeforeIt) {
  Output out = OpenStandardOutput();
  EXPECT_TRUE(WriteLine(out, "before"));
  WriteControl(out, "\x1b[0m");
  EXPECT_EQ(TheFakeStdout().writes, (std::vector<std::string>{"before\n", "\x1b[0m"}));
}

TEST_F(Delivery, NothingIsWrittenAfterAFailedWrite) {
  TheFakeStdout().failing_write = 1;
  TheFakeStdout().error = 28;
  Output out = OpenStandardOutput();
  EXPECT_TRUE(WriteLine(out, "first") && Deliver(out));
  EXPECT_TRUE(WriteLine(out, "second"));
  EXPECT_FALSE(Deliver(out));
  TheFakeStdout().failing_write = -1;  // even were the output to recover
  EXPECT_FALSE(WriteLine(out, "third"));
  EXPECT_FALSE(WriteAnswerLine(out, "fourth", ""));
  EXPECT_FALSE(Deliver(out));
  EXPECT_EQ(WrittenText(), "first\n");
  EXPECT_EQ(ReportWriteFailure(out, "twoway"), 1);
  EXPECT_EQ(TheFakeStdout().standard_error,
            "twoway: cannot write to standard output: fake error 28 (error 28)\n");
}

TEST_F(Delivery, AControlSequenceIsTriedAfterAFailureAndTheFirstErrorIsKept) {
  TheFakeStdout().failing_write = 0;
  TheFakeStdout().error = 5;
  TheFakeStdout().colours_still_written = true;
  Output out = OpenStandardOutput();
  EXPECT_TRUE(WriteLine(out, "lost"));
  EXPECT_FALSE(Deliver(out));
  WriteControl(out, "\x1b[0m");
  EXPECT_EQ(TheFakeStdout().writes, (std::vector<std::string>{"\x1b[0m"}));
  TheFakeStdout().error = 28;
  TheFakeStdout().colours_still_written = false;
  WriteControl(out, "\x1b[0m");
  EXPECT_EQ(out.error, 5);
}

TEST_F(Delivery, AFailedControlSequenceFailsTheOutput) {
  TheFakeStdout().failing_write = 0;
  Output out = OpenStandardOutput();
  WriteControl(out, "\x1b[92m");
  EXPECT_FALSE(WriteLine(out, "after"));
  EXPECT_EQ(out.error, 28);
}

}  // namespace

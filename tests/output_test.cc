/*
 * Tests how an Output opened on the fake standard output writes text. Lines go out one write each
 * on a console; for a file they are gathered until Deliver, and a control sequence first sends
 * what was gathered. Answer lines have '=' and control bytes in their text written as \xHH, so the
 * one raw '=' splits the pair. After a failed write nothing more is written, the first error is
 * kept in out.error, and ReportWriteFailure reports it on standard error.
 */
#include "output/output.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_stdout.h"
#include "tests/fakes/with_fakes.h"

namespace {

using Delivery = WithFakes;

TEST_F(Delivery, AnAnswerLineIsJoinedByOneRawEqualsSign) {
  TheFakeStdout().console = true;
  Output out = OpenStandardOutput();
  EXPECT_TRUE(WriteAnswerLine(out, "a=b.test", "192.0.2.3"));
  EXPECT_TRUE(WriteAnswerLine(out, "", ""));
  EXPECT_TRUE(WriteLine(out, "==="));
  // The '=' inside "a=b.test" comes out as \x3d. Two empty halves still give a line "=".
  EXPECT_EQ(TheFakeStdout().writes, (std::vector<std::string>{"a\\x3db.test=192.0.2.3\n", "=\n", "===\n"}));
}

TEST_F(Delivery, AConsoleGetsEachLineAtOnce) {
  TheFakeStdout().console = true;
  Output out = OpenStandardOutput();
  EXPECT_TRUE(WriteLine(out, "one"));
  EXPECT_TRUE(WriteLine(out, "two\x1b"));
  // The escape byte 0x1b is written as the four characters \x1b, not raw.
  EXPECT_EQ(TheFakeStdout().writes, (std::vector<std::string>{"one\n", "two\\x1b\n"}));
}

TEST_F(Delivery, AFileGetsTheGatheredLinesInOneWrite) {
  Output out = OpenStandardOutput();
  EXPECT_TRUE(WriteLine(out, "one"));
  EXPECT_TRUE(WriteLine(out, "two"));
  EXPECT_TRUE(TheFakeStdout().writes.empty());
  EXPECT_TRUE(Deliver(out));
  // The second Deliver has nothing gathered, so the writes stay one.
  EXPECT_TRUE(Deliver(out));  // nothing gathered: no empty write
  EXPECT_EQ(TheFakeStdout().writes, (std::vector<std::string>{"one\ntwo\n"}));
}

TEST_F(Delivery, AControlSequenceFollowsTheTextGatheredBeforeIt) {
  Output out = OpenStandardOutput();
  EXPECT_TRUE(WriteLine(out, "before"));
  WriteControl(out, "\x1b[0m");
  // The gathered "before\n" is its own write, placed ahead of the control sequence.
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
  // "second" was gathered, but the write that carried it failed.
  EXPECT_EQ(WrittenText(), "first\n");
  ReportWriteFailure(out, "twoway");
  EXPECT_EQ(TheFakeStdout().standard_error,
            "twoway: cannot write to standard output: fake error 28 (error 28)\n");
  // The name as the usage line shows it.
  TheFakeStdout().standard_error.clear();
  ReportWriteFailure(out, "tw\x1b[31mred");
  EXPECT_EQ(TheFakeStdout().standard_error,
            "tw\\x1b[31mred: cannot write to standard output: fake error 28 (error 28)\n");
}

TEST_F(Delivery, AControlSequenceIsTriedAfterAFailureAndTheFirstErrorIsKept) {
  TheFakeStdout().failing_write = 0;
  TheFakeStdout().error = 5;
  TheFakeStdout().colours_still_written = true;
  Output out = OpenStandardOutput();
  EXPECT_TRUE(WriteLine(out, "lost"));
  EXPECT_FALSE(Deliver(out));
  WriteControl(out, "\x1b[0m");
  // After a failed delivery the control sequence is still tried. Here the fake lets it through.
  EXPECT_EQ(TheFakeStdout().writes, (std::vector<std::string>{"\x1b[0m"}));
  TheFakeStdout().error = 28;
  TheFakeStdout().colours_still_written = false;
  WriteControl(out, "\x1b[0m");
  // The later error 28 does not replace the first error, 5.
  EXPECT_EQ(out.error, 5);
}

TEST_F(Delivery, AFailedControlSequenceFailsTheOutput) {
  TheFakeStdout().failing_write = 0;
  Output out = OpenStandardOutput();
  WriteControl(out, "\x1b[92m");
  EXPECT_FALSE(WriteLine(out, "after"));
  // The failed control write stops later lines, with the fake's error 28 although no error was
  // set.
  EXPECT_EQ(out.error, 28);
}

}  // namespace

#include "output/output.h"

#include <gtest/gtest.h>

#include "text/escape.h"
#include "tests/fakes/code_pages.h"
#include "tests/fakes/fake_stdout.h"

namespace {

TEST(Escaping, FixedLinesEscapeControlsAndAnswerTextsAlsoEqualsAndBackslash) {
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
    EXPECT_EQ(EscapeControlCharacters(c.text), c.line) << c.line;
    EXPECT_EQ(EscapeAnswerText(c.text), c.answer) << c.answer;
  }
}

// Bytes from 0x80 on: the C1 controls are escaped in both their forms, everything else passes, so that
// UTF-8 and Latin-1 names stay readable and no name can drive a terminal that honours C1 controls.
TEST(Escaping, C1ControlsAreEscapedAndOtherHighBytesPass) {
  const struct {
    std::string text, escaped;
  } cases[] = {
      {"caf\xc3\xa9", "caf\xc3\xa9"},            // é in UTF-8
      {"\xe2\x82\xac", "\xe2\x82\xac"},          // € in UTF-8
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},  // U+1F600, its bytes 0x9f and 0x98 in a sequence
      {"caf\xe9", "caf\xe9"},                    // é in Latin-1
      {"\xa0\xff\xc0\xf5", "\xa0\xff\xc0\xf5"},  // never in UTF-8, no C1 control either
      {"raw\x9b"
       "31m",
       "raw\\x9b31m"},             // CSI of an 8-bit terminal
      {"\x80\x9f", "\\x80\\x9f"},  // both ends of C1, alone
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},                             // CSI in UTF-8
      {"\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},  // U+0080 and U+009F
      {"\xc2\xa0", "\xc2\xa0"},                      // U+00A0, the first character after C1
      {"\xc2", "\xc2"},                              // a lead byte at the end: no C1 control
      {"\xc2"
       "A",
       "\xc2"
       "A"},
      // Ill-formed sequences: each byte on its own, its 0x80-0x9f bytes escaped.
      {"\xe2\x82", "\xe2\\x82"},                    // cut short
      {"\xc0\x9b", "\xc0\\x9b"},                    // overlong form of CSI
      {"\xe0\x82\x9b", "\xe0\\x82\\x9b"},           // overlong, three bytes
      {"\xed\xa0\x80", "\xed\xa0\\x80"},            // a surrogate
      {"\xf4\x90\x80\x80", "\xf4\\x90\\x80\\x80"},  // beyond U+10FFFF
      {"\xe2\x82\n", "\xe2\\x82\\x0a"},             // a line end never counts as a continuation
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeControlCharacters(c.text), c.escaped) << c.escaped;
    EXPECT_EQ(EscapeAnswerText(c.text), c.escaped) << c.escaped;
  }
}

TEST(Escaping, ACodePageIsCutIntoTheCharactersWindowsDecodes) {
  if (!IconvKnows("CP932") || !IconvKnows("CP1252"))
    GTEST_SKIP() << "glibc here has no decoder of 932 or 1252";
  const CodePage& shift_jis = ShiftJisCodePage();
  const CodePage& western = WesternCodePage();
  const struct {
    const CodePage* code_page;
    std::string text, line, answer;
  } cases[] = {
      // 表 is 0x95 0x5c: its trail byte is no backslash.
      {&shift_jis, "\x95\x5c.test", "\x95\x5c.test", "\x95\x5c.test"},
      // 表示 as a path: the trail of 表 stays with it.
      {&shift_jis, "\x95\x5c\x8e\xa6.exe", "\x95\x5c\x8e\xa6.exe", "\x95\x5c\x8e\xa6.exe"},
      // Names whose trail bytes the first lead byte's row (0x81) leaves unassigned: 日本, こんにちは,
      // さくら, 日表, 安, 寛 are characters all the same.
      {&shift_jis, "\x93\xfa\x96\x7b.test", "\x93\xfa\x96\x7b.test", "\x93\xfa\x96\x7b.test"},
      {&shift_jis, "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd", "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd",
       "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd"},
      {&shift_jis, "\x82\xb3\x82\xad\x82\xe7", "\x82\xb3\x82\xad\x82\xe7", "\x82\xb3\x82\xad\x82\xe7"},
      {&shift_jis, "\x93\xfa\x95\x5c.test", "\x93\xfa\x95\x5c.test", "\x93\xfa\x95\x5c.test"},
      {&shift_jis, "\x88\xc0\x8a\xb0", "\x88\xc0\x8a\xb0", "\x88\xc0\x8a\xb0"},
      // A pair Windows does not decode (0x85 0x5c, 0x81 0xad) is a lead byte of its own, escaped, and the
      // byte after it a character of its own: a backslash then is one.
      {&shift_jis, "\x85\x5c", "\\x85\x5c", "\\x85\\x5c"},
      {&shift_jis, "\x81\xad", "\\x81\xad", "\\x81\xad"},
      // A backslash and an equals sign of their own are escaped in answer text.
      {&shift_jis, "a\\=b", "a\\=b", "a\\x5c\\x3db"},
      // A lead byte at the end, or before a byte that is no trail ('=', a line end), is escaped and
      // does not take that byte with it.
      {&shift_jis, "name\x95", "name\\x95", "name\\x95"},
      {&shift_jis, "\x95=", "\\x95=", "\\x95\\x3d"},
      {&shift_jis, "\x95\n", "\\x95\\x0a", "\\x95\\x0a"},
      {&shift_jis, "\x95\x7f", "\\x95\\x7f", "\\x95\\x7f"},
      // Half-width katakana (0xa1-0xdf) are single bytes; 0xa0 and 0xfd-0xff are private-use characters
      // of their own, and 0x80 is U+0080, a C1 control.
      {&shift_jis, "\xb1\xa0\xfd\x80", "\xb1\xa0\xfd\\x80", "\xb1\xa0\xfd\\x80"},
      // Two lead bytes in a row: the second is the first one's trail.
      {&shift_jis, "\x95\x95\x5c", "\x95\x95\x5c", "\x95\x95\\x5c"},
      // 1252: the bytes it maps to C1 controls and the soft hyphen, and none of its printable ones.
      {&western, "\x81\x8d\x8f\x90\x9d", "\\x81\\x8d\\x8f\\x90\\x9d", "\\x81\\x8d\\x8f\\x90\\x9d"},
      {&western, "soft\xadhyphen", "soft\\xadhyphen", "soft\\xadhyphen"},
      {&western, "caf\xe9\x80\x9b\x9f", "caf\xe9\x80\x9b\x9f", "caf\xe9\x80\x9b\x9f"},
      {&western, "\xc2\x9b", "\xc2\x9b", "\xc2\x9b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeControlCharacters(c.text, c.code_page), c.line) << c.line;
    EXPECT_EQ(EscapeAnswerText(c.text, c.code_page), c.answer) << c.answer;
  }
}

// A Windows whose ANSI code page is UTF-8 cuts and escapes as POSIX does: C1 in both forms.
TEST(Escaping, AUtf8CodePageIsCutAsOnPosix) {
  CodePage utf8;
  utf8.utf8 = true;
  for (const std::string text : {"c1\xc2\x9b[31mred.test", "raw\x9b", "\xc2\x85", "\xc2\x81", "caf\xc3\xa9",
                                 "\xe2\x80\xae", "\xe6\x97\xa5"}) {
    EXPECT_EQ(EscapeAnswerText(text, &utf8), EscapeAnswerText(text)) << text;
  }
  EXPECT_EQ(EscapeAnswerText("c1\xc2\x9b[31m", &utf8), "c1\\xc2\\x9b[31m");
}

// Characters that make a line show as another: bidi controls reorder it, zero-width characters hide a
// difference, U+2028/U+2029 end a line for some readers, a combining mark changes the '=' before it.
TEST(Escaping, CharactersThatReorderOrHideTextAreEscaped) {
  const struct {
    std::string text, escaped;
  } cases[] = {
      {u8"x\u202eelpmaxe.test", "x\\xe2\\x80\\xaeelpmaxe.test"},  // right-to-left override
      {u8"goo\u200bgle.test", "goo\\xe2\\x80\\x8bgle.test"},      // zero-width space
      {u8"a\u2028b\u2029", "a\\xe2\\x80\\xa8b\\xe2\\x80\\xa9"},   // line and paragraph separators
      {u8"\ufeffbom", "\\xef\\xbb\\xbfbom"},                      // zero-width no-break space
      {u8"\u2066x\u2069", "\\xe2\\x81\\xa6x\\xe2\\x81\\xa9"},     // an isolate and its end
      {u8"soft\u00adhyphen", "soft\\xc2\\xadhyphen"},             // the soft hyphen
      {u8"tag\U000e0041", "tag\\xf3\\xa0\\x81\\x81"},             // a tag character
      // A combining mark opening a text would sit on the '=' before it.
      {u8"\u0338evil.test", "\\xcc\\xb8evil.test"},
      {u8"\u20ddx", "\\xe2\\x83\\x9dx"},  // an enclosing mark (Me)
      // Inside a name a mark belongs to its letter; after an escape it would change the escape's digit.
      {u8"cafe\u0301.test", u8"cafe\u0301.test"},
      {u8"\x1b\u0301", "\\x1b\\xcc\\x81"},
      {u8"\u05d0\u05b8", u8"\u05d0\u05b8"},  // Hebrew alef with a point
      // Letters of every script pass.
      {u8"\u65e5\u672c.\u0645\u062b\u0627\u0644", u8"\u65e5\u672c.\u0645\u062b\u0627\u0644"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeControlCharacters(c.text), c.escaped) << c.escaped;
    EXPECT_EQ(EscapeAnswerText(c.text), c.escaped) << c.escaped;
  }
}

// The same rule on the characters a code page decodes to: 1256 has bytes for U+200E and U+200F (0xfd,
// 0xfe) and an Arabic mark (0xf0, U+064B), where 1252 has letters.
TEST(Escaping, ACodePagesBidiMarksAreEscaped) {
  if (!IconvKnows("CP1256") || !IconvKnows("CP1252"))
    GTEST_SKIP() << "glibc here has no decoder of 1256 or 1252";
  const CodePage arabic = IconvCodePage("CP1256");
  EXPECT_EQ(EscapeAnswerText("\xc7\xfd\xc8\xfe", &arabic), "\xc7\\xfd\xc8\\xfe");
  EXPECT_EQ(EscapeAnswerText("\xc7\xfd\xc8\xfe", &WesternCodePage()), "\xc7\xfd\xc8\xfe");
  EXPECT_EQ(EscapeAnswerText("\xf0\xc7\xf0", &arabic), "\\xf0\xc7\xf0");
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

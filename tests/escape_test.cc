// The escaping: which characters pass, judged by tables of cases and, for every code point, by the Unicode
// Character Database's own lists read here afresh.
#include "text/escape.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "tests/fakes/code_pages.h"
#include "text/unicode_table.h"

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
      // 126 and the neighbours of '=' are printable; a space is the fixed line's own, and in an answer
      // escaped, since a name of blanks would look like no name.
      {" ~<>", " ~<>", "\\x20~<>"},
      {"two words", "two words", "two\\x20words"},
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

// Bytes from 0x80 on: a well-formed UTF-8 character that can be seen passes; every byte that is no
// character escaped, since terminals show it as U+FFFD, as a Latin-1 letter, as a C1 control, or not at all.
TEST(Escaping, BytesThatAreNoUtf8AreEscapedAndVisibleCharactersPass) {
  const struct {
    std::string text, escaped;
  } cases[] = {
      {"caf\xc3\xa9", "caf\xc3\xa9"},            // é in UTF-8
      {"\xe2\x82\xac", "\xe2\x82\xac"},          // € in UTF-8
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},  // U+1F600, its bytes 0x9f and 0x98 in a sequence
      {"caf\xe9", "caf\\xe9"},                   // é in Latin-1: tmux drops it, xterm shows U+FFFD
      {"\xa0\xff\xc0\xf5", "\\xa0\\xff\\xc0\\xf5"},
      {"raw\x9b"
       "31m",
       "raw\\x9b31m"},             // CSI of an 8-bit terminal
      {"\x80\x9f", "\\x80\\x9f"},  // both ends of C1, alone
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},                             // CSI in UTF-8
      {"\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},  // U+0080 and U+009F
      {"\xc2\xa1", "\xc2\xa1"},                      // U+00A1, the first visible character after C1
      {"\xc2", "\\xc2"},                             // a lead byte at the end
      {"\xc2"
       "A",
       "\\xc2"
       "A"},
      // Ill-formed sequences: each byte on its own, escaped.
      {"\xe2\x82", "\\xe2\\x82"},  // cut short
      {"a\xc0\xbd"
       "b",
       "a\\xc0\\xbdb"},                              // overlong '=': tmux shows "ab"
      {"\xe0\x82\x9b", "\\xe0\\x82\\x9b"},           // overlong, three bytes
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // beyond U+10FFFF
      {"\xe2\x82\n", "\\xe2\\x82\\x0a"},             // a line end never counts as a continuation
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
      // Half-width katakana (0xa1-0xdf) are single bytes; 0xa0 and 0xfd-0xff are no characters, and 0x80
      // is U+0080, a C1 control.
      {&shift_jis, "\xb1\xa0\xfd\x80", "\xb1\\xa0\\xfd\\x80", "\xb1\\xa0\\xfd\\x80"},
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

// On Windows a character the code page lacks is written as the code page's stand-in ('?', or U+FFFD where
// the code page is UTF-8): a real one in a query or an answer is escaped, so that "??.test" typed and
// 日本.test in 1252 never look alike. Nowhere else does a stand-in happen: POSIX and fixed lines keep it.
TEST(Escaping, TheCharacterThatStandsInForALostOneIsEscapedInAnswersOnWindows) {
  if (!IconvKnows("CP932") || !IconvKnows("CP1252"))
    GTEST_SKIP() << "glibc here has no decoder of 932 or 1252";
  const CodePage& western = WesternCodePage();
  const CodePage& shift_jis = ShiftJisCodePage();
  CodePage utf8;
  utf8.utf8 = true;
  utf8.stand_in = 0xfffd;
  const struct {
    const CodePage* code_page;
    std::string text, line, answer;
  } cases[] = {
      {&western, "??.test", "??.test", "\\x3f\\x3f.test"},
      {&western, "a?b", "a?b", "a\\x3fb"},
      {&shift_jis, "\x93\xfa?.test", "\x93\xfa?.test", "\x93\xfa\\x3f.test"},
      // On a UTF-8 code page '?' is a character like any other; U+FFFD is the stand-in.
      {&utf8, "?.test", "?.test", "?.test"},
      {&utf8, "a\xef\xbf\xbd", "a\xef\xbf\xbd", "a\\xef\\xbf\\xbd"},
      {nullptr, "??.test", "??.test", "??.test"},
      {nullptr, "a\xef\xbf\xbd", "a\xef\xbf\xbd", "a\xef\xbf\xbd"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeControlCharacters(c.text, c.code_page), c.line) << c.line;
    EXPECT_EQ(EscapeAnswerText(c.text, c.code_page), c.answer) << c.answer;
  }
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

// What could show as another line, or as no name: invisible, blank and unassigned characters wherever
// they stand; zero-width letters that join the character before them where that would be the '=' or an
// escape's last digit, and every one of a run of them there.
TEST(Escaping, CharactersThatCannotBeSeenAsTheTextTheyAreAreEscaped) {
  const struct {
    std::string text, escaped;
  } cases[] = {
      {u8"localhost\ufe0f", "localhost\\xef\\xb8\\x8f"},  // a variation selector
      {u8"pay\u034fpal.test", "pay\\xcd\\x8fpal.test"},   // the combining grapheme joiner
      {u8"\u1160", "\\xe1\\x85\\xa0"},                    // a Hangul filler alone: no "no name"
      {u8"\u115f\u3164\uffa0", "\\xe1\\x85\\x9f\\xe3\\x85\\xa4\\xef\\xbe\\xa0"},
      {u8"a\u17b4\u180bb", "a\\xe1\\x9e\\xb4\\xe1\\xa0\\x8bb"},
      {u8"x\U000e0100", "x\\xf3\\xa0\\x84\\x80"},  // a supplementary variation selector
      {u8"\u00a0\u2000\u200a\u3000", "\\xc2\\xa0\\xe2\\x80\\x80\\xe2\\x80\\x8a\\xe3\\x80\\x80"},  // spaces
      {u8"\u2800", "\\xe2\\xa0\\x80"},                       // braille blank
      {u8"\ufdd0\uffff", "\\xef\\xb7\\x90\\xef\\xbf\\xbf"},  // noncharacters
      {u8"\U0010fffe", "\\xf4\\x8f\\xbf\\xbe"},
      {u8"a\u2065b\ufff0", "a\\xe2\\x81\\xa5b\\xef\\xbf\\xb0"},  // default-ignorable, unassigned
      {u8"\U000e0fff", "\\xf3\\xa0\\xbf\\xbf"},
      // Unassigned in Unicode 15.0, combining marks in 16.0 and 17.0: a newer terminal draws them on '='.
      {u8"\u0897x", "\\xe0\\xa2\\x97x"},
      {u8"a\u1acfb", "a\\xe1\\xab\\x8fb"},
      // Hangul vowels and finals join the syllable before them: at the start, and after an escape, with
      // the mark they carry, they are escaped; inside a syllable they pass.
      {u8"\u1160\u0338x", "\\xe1\\x85\\xa0\\xcc\\xb8x"},
      {u8"\u1161x", "\\xe1\\x85\\xa1x"},
      {u8"\ud7b0", "\\xed\\x9e\\xb0"},
      {u8"a=\u1161\u0338", "a\\x3d\\xe1\\x85\\xa1\\xcc\\xb8"},
      {u8"\u1100\u1161\u11a8.test", u8"\u1100\u1161\u11a8.test"},
      // A spacing mark and a half-width sound mark join too; a run of marks after an escape is escaped
      // whole, so none reaches the escape's last digit.
      {u8"\u0903a", "\\xe0\\xa4\\x83a"},
      {u8"\uff9e", "\\xef\\xbe\\x9e"},
      {u8"\x01\u0301\u0302\u0303x", "\\x01\\xcc\\x81\\xcc\\x82\\xcc\\x83x"},
      // Visible names in every script stay readable, right-to-left ones as the resolver gave them.
      {u8"\u05e9\u05dc\u05d5\u05dd", u8"\u05e9\u05dc\u05d5\u05dd"},
      {u8"example.\u05e9\u05dc\u05d5\u05dd", u8"example.\u05e9\u05dc\u05d5\u05dd"},
      {u8"\u0645\u062b\u0627\u0644", u8"\u0645\u062b\u0627\u0644"},
      {u8"caf\u00e9 \u65e5\u672c", u8"caf\u00e9\\x20\u65e5\u672c"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeAnswerText(c.text), c.escaped) << c.escaped;
}

// The code points whose value in the Unicode Character Database's property file at `path` is in
// `values`, read with a parser of the test's own.
std::set<char32_t> ReadUnicodeProperty(const std::string& path, const std::set<std::string>& values) {
  std::ifstream in(path);
  std::set<char32_t> points;
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    const auto semicolon = line.find(';');
    if (semicolon == std::string::npos) continue;
    std::string value = line.substr(semicolon + 1);
    value.erase(0, value.find_first_not_of(' '));
    value.erase(value.find_last_not_of(' ') + 1);
    if (values.count(value) == 0) continue;
    const std::string range = line.substr(0, semicolon);
    const auto dots = range.find("..");
    const auto first = static_cast<char32_t>(std::stoul(range.substr(0, dots), nullptr, 16));
    const auto last = dots == std::string::npos
                          ? first
                          : static_cast<char32_t>(std::stoul(range.substr(dots + 2), nullptr, 16));
    for (char32_t point = first; point <= last; ++point) points.insert(point);
  }
  return points;
}

std::string Utf8Of(char32_t point) {
  std::string bytes;
  if (point < 0x80) {
    bytes += static_cast<char>(point);
  } else if (point < 0x800) {
    bytes += static_cast<char>(0xc0 | (point >> 6));
    bytes += static_cast<char>(0x80 | (point & 0x3f));
  } else if (point < 0x10000) {
    bytes += static_cast<char>(0xe0 | (point >> 12));
    bytes += static_cast<char>(0x80 | ((point >> 6) & 0x3f));
    bytes += static_cast<char>(0x80 | (point & 0x3f));
  } else {
    bytes += static_cast<char>(0xf0 | (point >> 18));
    bytes += static_cast<char>(0x80 | ((point >> 12) & 0x3f));
    bytes += static_cast<char>(0x80 | ((point >> 6) & 0x3f));
    bytes += static_cast<char>(0x80 | (point & 0x3f));
  }
  return bytes;
}

std::string Escaped(const std::string& bytes) {
  std::string escaped;
  static constexpr char kHexDigits[] = "0123456789abcdef";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    escaped += "\\x";
    escaped += kHexDigits[byte >> 4];
    escaped += kHexDigits[byte & 0x0f];
  }
  return escaped;
}

// Every code point through the escaping, inside a name ("a" before it), at the start of one, and after an
// escape, with Unicode's own lists as the judge: hidden where its category or property says it cannot
// be seen, joining where its grapheme-break property says it joins the character before it.
TEST(Escaping, EveryCodePointAsTheUnicodeDatabaseSaysItShows) {
  const char* folder_setting = std::getenv("TWOWAY_UNICODE_DATA");
  const std::string folder = folder_setting != nullptr ? folder_setting : "/usr/share/unicode";
  if (!std::ifstream(folder + "/DerivedCoreProperties.txt")) {
    if (std::getenv("TWOWAY_REQUIRE_ALL_TESTS") != nullptr &&
        std::string(std::getenv("TWOWAY_REQUIRE_ALL_TESTS")) == "1")
      FAIL() << folder << " has no Unicode Character Database (Debian: unicode-data)";
    GTEST_SKIP() << folder << " has no Unicode Character Database (Debian: unicode-data)";
  }
  std::set<char32_t> hidden = ReadUnicodeProperty(folder + "/extracted/DerivedGeneralCategory.txt",
                                                  {"Cc", "Cf", "Zl", "Zp", "Zs", "Cn"});
  for (const char32_t point :
       ReadUnicodeProperty(folder + "/DerivedCoreProperties.txt", {"Default_Ignorable_Code_Point"}))
    hidden.insert(point);
  for (const char32_t point : ReadUnicodeProperty(folder + "/PropList.txt", {"Noncharacter_Code_Point"}))
    hidden.insert(point);
  hidden.insert(0x2800);
  const std::set<char32_t> joining = ReadUnicodeProperty(folder + "/auxiliary/GraphemeBreakProperty.txt",
                                                         {"Extend", "SpacingMark", "V", "T"});
  ASSERT_GT(hidden.size(), 800'000u);  // the unassigned planes are there: the files were read
  ASSERT_GT(joining.size(), 2'000u);
  std::map<std::string, int> wrong;
  for (char32_t point = 0; point <= 0x10ffff; ++point) {
    if (point >= 0xd800 && point <= 0xdfff) continue;  // no UTF-8 of its own
    if (point < 0x80) continue;                        // ASCII: the tables of cases above
    const std::string bytes = Utf8Of(point);
    const bool is_hidden = hidden.count(point) != 0;
    const bool is_joining = !is_hidden && joining.count(point) != 0;
    const std::string inside = is_hidden ? Escaped(bytes) : bytes;
    const std::string opening = is_hidden || is_joining ? Escaped(bytes) : bytes;
    if (EscapeAnswerText("a" + bytes) != "a" + inside) ++wrong["inside a name"];
    if (EscapeAnswerText(bytes) != opening) ++wrong["opening a name"];
    if (EscapeAnswerText("\x01" + bytes) != "\\x01" + opening) ++wrong["after an escape"];
    if (EscapeControlCharacters(bytes) != opening) ++wrong["opening a fixed line"];
  }
  EXPECT_EQ(wrong, (std::map<std::string, int>{}));
}

}  // namespace

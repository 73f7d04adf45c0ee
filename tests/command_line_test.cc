#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

TEST(SplitCommandLine, FollowsTheConsoleRules) {
  const struct {
    std::string line;
    Words words;
  } cases[] = {
      {R"(twoway.exe a b)", {"twoway.exe", "a", "b"}},
      {"  twoway.exe\t\ta  ", {"twoway.exe", "a"}},
      // Every byte from 1 to 32 separates, not only blanks and tabs.
      {"a\x01"
       "b\x1f"
       "c\rd\ne",
       {"a", "b", "c", "d", "e"}},
      {"a\x7f"
       "b",
       {"a\x7f"
        "b"}},
      {"a\xa0"
       "b\xff",
       {"a\xa0"
        "b\xff"}},
      // Quotes group and vanish; touching pieces join.
      {R"("C:\Program Files\twoway.exe" x)", {R"(C:\Program Files\twoway.exe)", "x"}},
      {R"(p "a b"c d"e f")", {"p", "a bc", "de f"}},
      {R"(p a""b)", {"p", "ab"}},
      // An open quote runs to the end.
      {R"(p "a b)", {"p", "a b"}},
      // Nothing but quotes is no word at all.
      {R"(p "" """")", {"p"}},
      {R"(p "")", {"p"}},
      // No C-runtime escapes: a backslash is ordinary, also before a quote.
      {R"(p a\"b c" d)", {"p", R"(a\b c)", "d"}},
      {R"(p \\server\share)", {"p", R"(\\server\share)"}},
      {"", {}},
      {"   ", {}},
      {std::string("p a\0b", 5), {"p", "a"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

TEST(AfterProgramWord, TakesTheProgramsWordTheWayWindowsDoes) {
  const struct {
    std::string line, rest;
  } cases[] = {
      {"twoway.exe a b", " a b"},
      {R"("C:\Program Files\twoway.exe" a)", " a"},
      // An empty program word: the arguments are all that follows it.
      {R"("" localhost multi.test)", " localhost multi.test"},
      {" localhost", " localhost"},
      {"\tlocalhost", "\tlocalhost"},
      // Only a blank or a tab ends an unquoted program word; a quote inside it does not open a span.
      {"two\x01way a", " a"},
      {R"(two"way a" b)", R"( a" b)"},
      // A quoted word ends at its closing quote, and what touches it is the first argument.
      {R"("twoway.exe"localhost)", "localhost"},
      {R"("twoway.exe)", ""},
      {"twoway.exe", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AfterProgramWord(c.line), c.rest) << c.line;
}

// Windows' own command line is UTF-16: the rules apply to its characters, and only U+0022 is a quote and
// only U+0001-U+0020 separate.
TEST(SplitCommandLine, AppliesToUtf16Characters) {
  const struct {
    std::u16string line;
    std::vector<std::u16string> words;
  } cases[] = {
      {u"x\uff02y z\uff02 w", {u"x\uff02y", u"z\uff02", u"w"}},          // fullwidth quotation marks
      {u"a\u3000b", {u"a\u3000b"}},                                      // ideographic space
      {u"a\u00a0b\u2028c", {u"a\u00a0b\u2028c"}},                        // no-break space, line separator
      {u"\"a b\"c \u65e5\u672c.test", {u"a bc", u"\u65e5\u672c.test"}},  // 日本.test
      {u"a\x01"
       u"b\x20"
       u"c",
       {u"a", u"b", u"c"}},
      {std::u16string(u"a\0b", 3), {u"a"}},
      {u"\xff21\x0120", {u"\xff21\x0120"}},  // characters whose low byte is a separator or a quote
      {u"\x0122"
       u"a\x0222",
       {u"\x0122"
        u"a\x0222"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.words);
  // The program's word too.
  EXPECT_EQ(AfterProgramWord(std::u16string_view(u"\"\u8868\u793a.exe\" \uff4c")), u" \uff4c");
  EXPECT_EQ(AfterProgramWord(std::u16string_view(u"\u8868\u3000x a")), u" a");
}

}  // namespace

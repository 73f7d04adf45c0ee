// The Windows console layer's decisions, on every machine: Wine's console shows a character outside the
// BMP as two replacement characters whether or not its pair was split, so only here can the cut be seen.
#include "output/console_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConsolePiece, TakesAtMostTheLargestAndNeverHalfASurrogatePair) {
  const std::u16string pair = u"\U0001F600";  // D83D DE00
  const struct {
    std::u16string text;
    std::size_t largest, piece;
  } cases[] = {
      {u"short", 8192, 5},
      {std::u16string(8192, u'a'), 8192, 8192},
      {std::u16string(8193, u'a'), 8192, 8192},
      {std::u16string(8191, u'a') + pair, 8192, 8191},         // the pair across the boundary: kept whole
      {std::u16string(8190, u'a') + pair + u"b", 8192, 8192},  // the pair just inside it
      {pair + u"x", 1, 1},                                     // no room for the pair at all: one unit
      {std::u16string(1, u'\xd83d'), 8192, 1},                 // a lone high surrogate at the end
  };
  for (const auto& c : cases) EXPECT_EQ(ConsolePiece(c.text, c.largest), c.piece) << c.text.size();
}

TEST(TrimmedSystemMessage, DropsTheLineEndBlanksAndFullStopsThatCloseIt) {
  const struct {
    std::u16string message, trimmed;
  } cases[] = {
      {u"There is not enough space on the disk.\r\n", u"There is not enough space on the disk"},
      {u"\u30c7\u30a3\u30b9\u30af\u304c\u3044\u3063\u3071\u3044\u3067\u3059\u3002\r\n",
       u"\u30c7\u30a3\u30b9\u30af\u304c\u3044\u3063\u3071\u3044\u3067\u3059"},
      {u"Done. \u3000\r\n", u"Done"},
      {u"v1.0 works", u"v1.0 works"},  // a full stop inside stays
      {u".\r\n", u""},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimmedSystemMessage(c.message), c.trimmed);
}

}  // namespace

#include "text/code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/code_pages.h"
#include "tests/reference_utf8.h"

namespace {

// The first difference between the tool's cut and the reference decoder over `text`, or "".
std::string Difference(const std::string& text) {
  const TextCharacter tool = FirstCharacter(text, nullptr);
  const ReferenceCharacter reference = DecodeUtf8Reference(text);
  if (tool.size == reference.size && tool.code_point == reference.code_point &&
      tool.well_formed == reference.well_formed) {
    return "";
  }
  std::string shown;
  for (const char c : text) shown += std::to_string(static_cast<unsigned char>(c)) + " ";
  return shown + "-> size " + std::to_string(tool.size) + " code point " + std::to_string(tool.code_point) +
         (tool.well_formed ? "" : " (not well-formed)") + ", the reference: size " +
         std::to_string(reference.size) + " code point " + std::to_string(reference.code_point) +
         (reference.well_formed ? "" : " (not well-formed)");
}

// Every text of one, two and three bytes: each edge of the table of well-formed sequences is crossed.
TEST(Utf8Cut, AgreesWithTheReferenceDecoderOnEveryTextOfUpToThreeBytes) {
  std::string text;
  for (unsigned first = 0; first < 256; ++first) {
    text.assign(1, static_cast<char>(first));
    ASSERT_EQ(Difference(text), "");
    for (unsigned second = 0; second < 256; ++second) {
      text.assign({static_cast<char>(first), static_cast<char>(second)});
      ASSERT_EQ(Difference(text), "");
      text.push_back('\0');
      for (unsigned third = 0; third < 256; ++third) {
        text[2] = static_cast<char>(third);
        ASSERT_EQ(Difference(text), "");
      }
    }
  }
}

// Four bytes: every first byte, and the bytes around each edge after it.
TEST(Utf8Cut, AgreesWithTheReferenceDecoderOnFourByteTextsOverTheEdges) {
  const unsigned edges[] = {0x00, 0x3f, 0x7f, 0x80, 0x81, 0x8f, 0x90, 0x9b,
                            0x9f, 0xa0, 0xbe, 0xbf, 0xc0, 0xc2, 0xf4, 0xff};
  std::string text(4, '\0');
  for (unsigned first = 0; first < 256; ++first) {
    text[0] = static_cast<char>(first);
    for (const unsigned second : edges) {
      for (const unsigned third : edges) {
        for (const unsigned fourth : edges) {
          text[1] = static_cast<char>(second);
          text[2] = static_cast<char>(third);
          text[3] = static_cast<char>(fourth);
          ASSERT_EQ(Difference(text), "");
        }
      }
    }
  }
}

// A console converts a line piece by piece: a byte that is no character stands alone, so that it cannot
// take the line end or an '=' after it into a replacement character of its own.
TEST(WholeCharacterPieces, AByteThatIsNoCharacterStandsAlone) {
  using Pieces = std::vector<std::string_view>;
  EXPECT_EQ(WholeCharacterPieces("", nullptr), Pieces{});
  EXPECT_EQ(WholeCharacterPieces("caf\xc3\xa9\r\n", nullptr), (Pieces{"caf\xc3\xa9\r\n"}));
  EXPECT_EQ(WholeCharacterPieces("end\xf0\r\n", nullptr), (Pieces{"end", "\xf0", "\r\n"}));
  EXPECT_EQ(WholeCharacterPieces("\xf0=x\xf0", nullptr), (Pieces{"\xf0", "=x", "\xf0"}));
  EXPECT_EQ(WholeCharacterPieces("\xc0\xbd", nullptr), (Pieces{"\xc0", "\xbd"}));
  if (!IconvKnows("CP932") || !IconvKnows("CP1253"))
    GTEST_SKIP() << "glibc here has no decoder of 932 or 1253";
  // A lead byte without its pair, and a single byte the code page does not define.
  EXPECT_EQ(WholeCharacterPieces("\x95\x5c\x95=\r\n", &ShiftJisCodePage()),
            (Pieces{"\x95\x5c", "\x95", "=\r\n"}));
  const CodePage greek = IconvCodePage("CP1253");
  EXPECT_EQ(WholeCharacterPieces("a\xaa\r\n", &greek), (Pieces{"a", "\xaa", "\r\n"}));
}

}  // namespace

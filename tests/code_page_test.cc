#include "text/code_page.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace

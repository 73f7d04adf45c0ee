#include "text/code_page.h"

namespace {

bool IsContinuation(unsigned byte) { return byte >= 0x80 && byte <= 0xbf; }

// The well-formed UTF-8 sequence that opens `text`, by the Unicode standard's table of well-formed
// sequences: no overlong form, no surrogate, nothing beyond U+10FFFF. A byte that opens none is a
// character of its own that is not well-formed.
TextCharacter FirstUtf8Character(std::string_view text) {
  const auto at = [text](std::size_t i) -> unsigned {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
  };
  const unsigned first = at(0);
  const TextCharacter stray{1, first, false};
  if (first < 0x80) return {1, first, true};
  std::size_t length = 0;
  unsigned second_low = 0x80;
  unsigned second_high = 0xbf;
  char32_t code_point = 0;
  if (first >= 0xc2 && first <= 0xdf) {
    length = 2;
    code_point = first & 0x1f;
  } else if (first >= 0xe0 && first <= 0xef) {
    length = 3;
    code_point = first & 0x0f;
    if (first == 0xe0) second_low = 0xa0;
    if (first == 0xed) second_high = 0x9f;
  } else if (first >= 0xf0 && first <= 0xf4) {
    length = 4;
    code_point = first & 0x07;
    if (first == 0xf0) second_low = 0x90;
    if (first == 0xf4) second_high = 0x8f;
  } else {
    return stray;
  }
  if (at(1) < second_low || at(1) > second_high) return stray;
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsContinuation(at(i))) return stray;
    code_point = (code_point << 6) | (at(i) & 0x3f);
  }
  return {length, code_point, true};
}

TextCharacter FirstCodePageCharacter(std::string_view text, const CodePage& code_page) {
  const auto first = static_cast<unsigned char>(text[0]);
  if (!code_page.lead_byte[first]) {
    if (code_page.single[first] == kUndefinedByte) return {1, kNoCodePoint, false};
    return {1, code_page.single[first], true};
  }
  if (text.size() > 1 && !code_page.pairs.empty()) {
    const char16_t pair = code_page.pairs[first * 256u + static_cast<unsigned char>(text[1])];
    if (pair != kNoCharacterPair) return {2, pair, true};
  }
  // Shown as no character of its own: never let it take the byte after it (a '=', a line end) along.
  return {1, kNoCodePoint, false};
}

}  // namespace

TextCharacter FirstCharacter(std::string_view text, const CodePage* code_page) {
  if (code_page == nullptr || code_page->utf8) return FirstUtf8Character(text);
  return FirstCodePageCharacter(text, *code_page);
}

std::vector<std::string_view> WholeCharacterPieces(std::string_view text, const CodePage* code_page) {
  std::vector<std::string_view> pieces;
  std::size_t run = 0;  // where the run of whole characters being gathered starts
  std::size_t at = 0;
  while (at < text.size()) {
    const TextCharacter character = FirstCharacter(text.substr(at), code_page);
    if (!character.well_formed) {
      if (at > run) pieces.push_back(text.substr(run, at - run));
      pieces.push_back(text.substr(at, character.size));
      run = at + character.size;
    }
    at += character.size;
  }
  if (text.size() > run) pieces.push_back(text.substr(run));
  return pieces;
}

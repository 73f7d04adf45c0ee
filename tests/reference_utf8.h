// A UTF-8 decoder of the tests' own, by arithmetic rather than by the tool's table of lead bytes and
// second-byte ranges: decode the bits, then reject what the value says is not a character (overlong
// forms, surrogates, beyond U+10FFFF). The tool's cut is held against it.
#pragma once

#include <cstddef>
#include <string_view>

struct ReferenceCharacter {
  std::size_t size;
  char32_t code_point;  // for a byte that opens no character: the byte's value
  bool well_formed;
};

inline ReferenceCharacter DecodeUtf8Reference(std::string_view text) {
  const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const ReferenceCharacter stray{1, byte(0), false};
  std::size_t size = 0;
  char32_t code_point = 0;
  if (byte(0) < 0x80) return {1, byte(0), true};
  if ((byte(0) & 0xe0) == 0xc0) {
    size = 2;
    code_point = byte(0) & 0x1fu;
  } else if ((byte(0) & 0xf0) == 0xe0) {
    size = 3;
    code_point = byte(0) & 0x0fu;
  } else if ((byte(0) & 0xf8) == 0xf0) {
    size = 4;
    code_point = byte(0) & 0x07u;
  } else {
    return stray;
  }
  if (text.size() < size) return stray;
  for (std::size_t i = 1; i < size; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return stray;
    code_point = (code_point << 6) | (byte(i) & 0x3fu);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};  // below these a form is overlong
  if (code_point < kSmallest[size] || code_point > 0x10ffff ||
      (code_point >= 0xd800 && code_point <= 0xdfff)) {
    return stray;
  }
  return {size, code_point, true};
}

// How a reader of twoway's output undoes the escaping of a query or an answer: every '\' starts \xHH
// with two lower-case hexadecimal digits. None where a '\' starts no such escape. In a double-byte code
// page the reader decodes first: a trail byte 0x5c of a pair the code page decodes is part of its
// character, no backslash.
#pragma once

#include <optional>
#include <string>

#include "text/code_page.h"

inline int LowerHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

inline std::optional<std::string> Unescape(const std::string& escaped, const CodePage* code_page = nullptr) {
  std::string text;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const auto byte = static_cast<unsigned char>(escaped[i]);
    if (code_page != nullptr && code_page->lead_byte[byte] && i + 1 < escaped.size() &&
        code_page->pairs[byte * 256u + static_cast<unsigned char>(escaped[i + 1])] != kNoCharacterPair) {
      text += escaped.substr(i, 2);
      ++i;
      continue;
    }
    if (escaped[i] != '\\') {
      text += escaped[i];
      continue;
    }
    if (i + 3 >= escaped.size() || escaped[i + 1] != 'x') return std::nullopt;
    const int high = LowerHexValue(escaped[i + 2]);
    const int low = LowerHexValue(escaped[i + 3]);
    if (high < 0 || low < 0) return std::nullopt;
    text += static_cast<char>(high * 16 + low);
    i += 3;
  }
  return text;
}

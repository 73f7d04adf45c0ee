#include "output/escape.h"

namespace {

bool IsAsciiControl(unsigned char byte) { return byte < 32 || byte == 127; }

bool IsContinuation(unsigned byte) { return byte >= 0x80 && byte <= 0xbf; }

// The length of the well-formed UTF-8 sequence that opens `text`, or 0 where there is none: no overlong
// form, no surrogate, nothing beyond U+10FFFF (the Unicode standard's table of well-formed sequences).
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto at = [text](std::size_t i) -> unsigned {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
  };
  const unsigned first = at(0);
  std::size_t length = 0;
  unsigned second_low = 0x80;
  unsigned second_high = 0xbf;
  if (first < 0x80) return 1;
  if (first >= 0xc2 && first <= 0xdf) {
    length = 2;
  } else if (first >= 0xe0 && first <= 0xef) {
    length = 3;
    if (first == 0xe0) second_low = 0xa0;
    if (first == 0xed) second_high = 0x9f;
  } else if (first >= 0xf0 && first <= 0xf4) {
    length = 4;
    if (first == 0xf0) second_low = 0x90;
    if (first == 0xf4) second_high = 0x8f;
  } else {
    return 0;
  }
  if (at(1) < second_low || at(1) > second_high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(at(i))) return 0;
  }
  return length;
}

TextCharacter FirstPosixCharacter(std::string_view text) {
  const auto first = static_cast<unsigned char>(text[0]);
  const std::size_t length = Utf8SequenceLength(text);
  if (length == 0) return {1, first >= 0x80 && first <= 0x9f};  // a C1 control to an 8-bit terminal
  if (length == 1) return {1, IsAsciiControl(first)};
  const bool c1_control = first == 0xc2 && static_cast<unsigned char>(text[1]) <= 0x9f;
  return {length, c1_control};
}

TextCharacter FirstCodePageCharacter(std::string_view text, const CodePage& code_page) {
  const auto first = static_cast<unsigned char>(text[0]);
  if (!code_page.lead_byte[first]) return {1, code_page.control[first]};
  // A lead byte whose trail byte is missing or is none shows as no character of its own: escaped, so
  // that it cannot take the byte after it (a '=' or a line end) for its trail.
  const bool paired = text.size() > 1 && code_page.trail_byte[static_cast<unsigned char>(text[1])];
  return paired ? TextCharacter{2, false} : TextCharacter{1, true};
}

}  // namespace

TextCharacter FirstCharacter(std::string_view text, const CodePage* code_page) {
  return code_page != nullptr ? FirstCodePageCharacter(text, *code_page) : FirstPosixCharacter(text);
}

void AppendEscaped(std::string& escaped, std::string_view text, bool answer_text, const CodePage* code_page) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  while (!text.empty()) {
    // Most names are printable ASCII: such a run is one character a byte on every system, and is
    // copied whole.
    std::size_t plain = 0;
    while (plain < text.size() && text[plain] >= ' ' && text[plain] < 0x7f &&
           !(answer_text && (text[plain] == '=' || text[plain] == '\\'))) {
      ++plain;
    }
    escaped += text.substr(0, plain);
    text.remove_prefix(plain);
    if (text.empty()) break;
    const TextCharacter character = FirstCharacter(text, code_page);
    const std::string_view bytes = text.substr(0, character.size);
    const bool join_or_escape = answer_text && bytes.size() == 1 && (bytes[0] == '=' || bytes[0] == '\\');
    if (character.control || join_or_escape) {
      for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        escaped += "\\x";
        escaped += kHexDigits[byte >> 4];
        escaped += kHexDigits[byte & 0x0f];
      }
    } else {
      escaped += bytes;
    }
    text.remove_prefix(bytes.size());
  }
}

std::string EscapeControlCharacters(std::string_view text, const CodePage* code_page) {
  std::string escaped;
  AppendEscaped(escaped, text, false, code_page);
  return escaped;
}

std::string EscapeAnswerText(std::string_view text, const CodePage* code_page) {
  std::string escaped;
  AppendEscaped(escaped, text, true, code_page);
  return escaped;
}

#include "text/escape.h"

#include "text/unicode_table.h"

namespace {

// Whether a character is written escaped; `joins_own_text` where it follows what the tool wrote itself
// (the start of the text, or an escape), which a combining mark would change.
bool IsEscapedCharacter(const TextCharacter& character, bool joins_own_text) {
  const char32_t code_point = character.code_point;
  if (!character.well_formed) return code_point == kNoCodePoint || (code_point >= 0x80 && code_point <= 0x9f);
  switch (UnicodeClassOf(code_point)) {
    case UnicodeClass::kHidden:
      return true;
    case UnicodeClass::kCombining:
      return joins_own_text;
    case UnicodeClass::kOrdinary:
      break;
  }
  return false;
}

}  // namespace

void AppendEscaped(std::string& escaped, std::string_view text, bool answer_text, const CodePage* code_page) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  bool joins_own_text = true;
  while (!text.empty()) {
    // Most names are printable ASCII: such a run is one character a byte on every system, and is
    // copied whole.
    std::size_t plain = 0;
    while (plain < text.size() && text[plain] >= ' ' && text[plain] < 0x7f &&
           !(answer_text && (text[plain] == '=' || text[plain] == '\\'))) {
      ++plain;
    }
    if (plain > 0) {
      escaped += text.substr(0, plain);
      text.remove_prefix(plain);
      joins_own_text = false;
      if (text.empty()) break;
    }
    const TextCharacter character = FirstCharacter(text, code_page);
    const std::string_view bytes = text.substr(0, character.size);
    const bool join_or_escape = answer_text && bytes.size() == 1 && (bytes[0] == '=' || bytes[0] == '\\');
    if (join_or_escape || IsEscapedCharacter(character, joins_own_text)) {
      for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        escaped += "\\x";
        escaped += kHexDigits[byte >> 4];
        escaped += kHexDigits[byte & 0x0f];
      }
      joins_own_text = true;
    } else {
      escaped += bytes;
      joins_own_text = false;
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

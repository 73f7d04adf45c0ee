#include "text/escape.h"

#include "text/unicode_table.h"

namespace {

// Whether a character is written escaped; `joins_own_text` where it follows what the tool wrote itself
// (the start of the text, or an escape), which a joining character would change.
bool IsEscapedCharacter(const TextCharacter& character, bool joins_own_text) {
  if (!character.well_formed) return true;
  switch (UnicodeClassOf(character.code_point)) {
    case UnicodeClass::kHidden:
      return true;
    case UnicodeClass::kJoining:
      return joins_own_text;
    case UnicodeClass::kOrdinary:
      break;
  }
  return false;
}

// Whether a character of an answer text is the one the code page writes for a character it lacks: the
// real one is escaped, so that a bare '?' on Windows only ever means "not in this code page". (A fixed
// text needs no such care: the program's name is a Windows file name, which holds no '?'.)
bool IsStandIn(char32_t code_point, TextRole role, const CodePage* code_page) {
  return role == TextRole::kAnswerText && code_page != nullptr && code_point == code_page->stand_in;
}

// Printable ASCII that is one character a byte on every system and passes as it is: every letter,
// digit and sign but the space, the join and the escape of an answer text, and the code page's stand-in.
bool IsPlainByte(char byte, TextRole role, const CodePage* code_page) {
  if (byte <= ' ' || byte >= 0x7f) return byte == ' ' && role == TextRole::kFixedText;
  if (IsStandIn(static_cast<unsigned char>(byte), role, code_page)) return false;
  return role == TextRole::kFixedText || (byte != '=' && byte != '\\');
}

}  // namespace

void AppendEscaped(std::string& escaped, std::string_view text, TextRole role, const CodePage* code_page) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  bool joins_own_text = true;
  while (!text.empty()) {
    // Most names are printable ASCII: such a run is copied whole.
    std::size_t plain = 0;
    while (plain < text.size() && IsPlainByte(text[plain], role, code_page)) ++plain;
    if (plain > 0) {
      escaped += text.substr(0, plain);
      text.remove_prefix(plain);
      joins_own_text = false;
      if (text.empty()) break;
    }
    const TextCharacter character = FirstCharacter(text, code_page);
    const std::string_view bytes = text.substr(0, character.size);
    // What is left of printable ASCII here is an answer text's space, '=' or '\'.
    const bool ascii_of_answer = bytes.size() == 1 && bytes[0] >= ' ' && bytes[0] < 0x7f;
    if (ascii_of_answer || IsEscapedCharacter(character, joins_own_text) ||
        IsStandIn(character.code_point, role, code_page)) {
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
  AppendEscaped(escaped, text, TextRole::kFixedText, code_page);
  return escaped;
}

std::string EscapeAnswerText(std::string_view text, const CodePage* code_page) {
  std::string escaped;
  AppendEscaped(escaped, text, TextRole::kAnswerText, code_page);
  return escaped;
}

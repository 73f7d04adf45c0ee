// Properties of the escaping, for POSIX texts and for a double-byte code page: no byte that is no
// character and no character that cannot be seen as the text it is comes out, where a reader of that system
// would cut the output into characters (a UTF-8 decoder of the tests' own; glibc's table of code page 932);
// answer text holds no '=' and reads back as it went in by the one rule (every '\' starts \xHH); a text with
// nothing to escape comes out unchanged.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fakes/code_pages.h"
#include "tests/fuzz/unescape.h"
#include "tests/reference_utf8.h"
#include "text/escape.h"
#include "text/unicode_table.h"

namespace {

// A character no output may hold: a byte that is no character (not well-formed UTF-8, a byte or pair the
// code page does not define), or a character a reader could not see as the text it is. The space is the
// one such character a fixed line holds as its own.
bool IsForbidden(char32_t code_point, bool well_formed, TextRole role) {
  if (!well_formed) return true;
  if (code_point == ' ') return role == TextRole::kAnswerText;
  return code_point < 0x20 || (code_point >= 0x7f && code_point <= 0x9f) ||
         UnicodeClassOf(code_point) == UnicodeClass::kHidden;
}

ReferenceCharacter Decode(std::string_view text, const CodePage* code_page) {
  if (code_page == nullptr) return DecodeUtf8Reference(text);
  const TextCharacter character = FirstCharacter(text, code_page);
  return {character.size, character.code_point, character.well_formed};
}

bool IsJoining(const ReferenceCharacter& character) {
  return character.well_formed && UnicodeClassOf(character.code_point) == UnicodeClass::kJoining;
}

bool HasControlCharacter(std::string_view text, const CodePage* code_page, TextRole role) {
  while (!text.empty()) {
    const ReferenceCharacter character = Decode(text, code_page);
    if (character.size == 0 || character.size > text.size()) std::abort();
    if (IsForbidden(character.code_point, character.well_formed, role)) return true;
    text.remove_prefix(character.size);
  }
  return false;
}

// Whether a joining character (a combining mark, a Hangul vowel) in escaped answer text sits on a character
// the tool wrote: the '=' or line start before the text, or the last digit of an escape (in answer text every
// '\' starts one).
bool MarkJoinsOwnText(std::string_view escaped, const CodePage* code_page) {
  bool after_own_text = true;
  while (!escaped.empty()) {
    const ReferenceCharacter character = Decode(escaped, code_page);
    if (IsJoining(character) && after_own_text) return true;
    if (character.size == 1 && escaped[0] == '\\') {
      escaped.remove_prefix(std::min<std::size_t>(4, escaped.size()));
      after_own_text = true;
      continue;
    }
    escaped.remove_prefix(character.size);
    after_own_text = false;
  }
  return false;
}

void Check(const std::string& text, const CodePage* code_page) {
  const std::string line = EscapeControlCharacters(text, code_page);
  const std::string answer = EscapeAnswerText(text, code_page);

  if (HasControlCharacter(line, code_page, TextRole::kFixedText) ||
      HasControlCharacter(answer, code_page, TextRole::kAnswerText)) {
    std::abort();
  }
  if (answer.find('=') != std::string::npos) std::abort();  // no code page has '=' for a trail byte
  if (Unescape(answer, code_page) != text) std::abort();
  if (MarkJoinsOwnText(answer, code_page)) std::abort();
  const bool opens_with_joiner = !text.empty() && IsJoining(Decode(text, code_page));
  if (!HasControlCharacter(text, code_page, TextRole::kFixedText) && !opens_with_joiner && line != text) {
    std::abort();
  }
  if (code_page == nullptr) {
    // In a double-byte code page a '' may stand as a trail byte, unescaped.
    const bool has_answer_escape = text.find_first_of("=\\ ") != std::string::npos;
    if (!has_answer_escape && answer != line) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const CodePage& shift_jis = ShiftJisCodePage();
  const std::string text(reinterpret_cast<const char*>(data), size);
  Check(text, nullptr);
  Check(text, &shift_jis);
  return 0;
}

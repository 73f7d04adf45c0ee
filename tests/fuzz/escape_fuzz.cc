// Properties of the escaping, for POSIX texts and for a double-byte code page: no control character and
// no character that hides or reorders text comes out, where a reader of that system would cut the output
// into characters (a UTF-8 decoder of the tests' own; glibc's table of code page 932); answer text holds
// no '=' and reads back as it went in by the one rule (every '\' starts \xHH); a text with nothing to
// escape comes out unchanged.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/escape.h"
#include "text/unicode_table.h"
#include "tests/fakes/code_pages.h"
#include "tests/fuzz/unescape.h"
#include "tests/reference_utf8.h"

namespace {

// A character no output may hold: a C0, DEL or C1 control, a byte an 8-bit terminal takes for a C1
// control, a lead byte the code page does not pair, or a character that hides or reorders text.
bool IsForbidden(char32_t code_point, bool well_formed) {
  if (!well_formed) return code_point == kNoCodePoint || (code_point >= 0x80 && code_point <= 0x9f);
  return code_point < 0x20 || (code_point >= 0x7f && code_point <= 0x9f) ||
         UnicodeClassOf(code_point) == UnicodeClass::kHidden;
}

ReferenceCharacter Decode(std::string_view text, const CodePage* code_page) {
  if (code_page == nullptr) return DecodeUtf8Reference(text);
  const TextCharacter character = FirstCharacter(text, code_page);
  return {character.size, character.code_point, character.well_formed};
}

bool IsCombiningMark(const ReferenceCharacter& character) {
  return character.well_formed && UnicodeClassOf(character.code_point) == UnicodeClass::kCombining;
}

bool HasControlCharacter(std::string_view text, const CodePage* code_page) {
  while (!text.empty()) {
    const ReferenceCharacter character = Decode(text, code_page);
    if (character.size == 0 || character.size > text.size()) std::abort();
    if (IsForbidden(character.code_point, character.well_formed)) return true;
    text.remove_prefix(character.size);
  }
  return false;
}

// Whether a combining mark in escaped answer text sits on a character the tool wrote: the '=' or line
// start before the text, or the last digit of an escape (in answer text every '\' starts one).
bool MarkJoinsOwnText(std::string_view escaped, const CodePage* code_page) {
  bool after_own_text = true;
  while (!escaped.empty()) {
    const ReferenceCharacter character = Decode(escaped, code_page);
    if (IsCombiningMark(character) && after_own_text) return true;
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

  if (HasControlCharacter(line, code_page) || HasControlCharacter(answer, code_page)) std::abort();
  if (answer.find('=') != std::string::npos) std::abort();  // no code page has '=' for a trail byte
  if (Unescape(answer, code_page) != text) std::abort();
  if (MarkJoinsOwnText(answer, code_page)) std::abort();
  const bool opens_with_mark = !text.empty() && IsCombiningMark(Decode(text, code_page));
  if (!HasControlCharacter(text, code_page) && !opens_with_mark && line != text) std::abort();
  if (code_page == nullptr) {
    // In a double-byte code page a '' may stand as a trail byte, unescaped.
    const bool has_answer_escape = text.find_first_of("=\\") != std::string::npos;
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

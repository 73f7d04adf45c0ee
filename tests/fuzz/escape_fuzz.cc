// Properties of the escaping, for POSIX texts and for a double-byte code page: no control character comes
// out, where a reader of that system would cut the output into characters; answer text holds no '=' and
// reads back as it went in by the one rule (every '\' starts \xHH); a text with nothing to escape comes
// out unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "output/escape.h"
#include "tests/fakes/code_pages.h"
#include "tests/fuzz/unescape.h"

namespace {

bool HasControlCharacter(std::string_view text, const CodePage* code_page) {
  while (!text.empty()) {
    const TextCharacter character = FirstCharacter(text, code_page);
    if (character.size == 0 || character.size > text.size()) std::abort();
    if (character.control) return true;
    text.remove_prefix(character.size);
  }
  return false;
}

void Check(const std::string& text, const CodePage* code_page) {
  const std::string line = EscapeControlCharacters(text, code_page);
  const std::string answer = EscapeAnswerText(text, code_page);

  if (HasControlCharacter(line, code_page) || HasControlCharacter(answer, code_page)) std::abort();
  if (answer.find('=') != std::string::npos) std::abort();  // no code page has '=' for a trail byte
  if (Unescape(answer, code_page) != text) std::abort();
  if (!HasControlCharacter(text, code_page) && line != text) std::abort();
  if (code_page == nullptr) {
    // In a double-byte code page a '' may stand as a trail byte, unescaped.
    const bool has_answer_escape = text.find_first_of("=\\") != std::string::npos;
    if (!has_answer_escape && answer != line) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const CodePage shift_jis = ShiftJisCodePage();
  const std::string text(reinterpret_cast<const char*>(data), size);
  Check(text, nullptr);
  Check(text, &shift_jis);
  return 0;
}

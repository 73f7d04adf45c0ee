// Properties of the escaping: no control byte comes out; answer text holds no '=' and reads back as it
// went in by the one rule (every '\' starts \xHH); a text with nothing to escape comes out unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/output.h"
#include "tests/fuzz/unescape.h"

namespace {

bool HasControlByte(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string line = EscapeControlBytes(text);
  const std::string answer = EscapeAnswerText(text);

  if (HasControlByte(line) || HasControlByte(answer)) std::abort();
  if (answer.find('=') != std::string::npos) std::abort();
  if (Unescape(answer) != text) std::abort();
  if (!HasControlByte(text) && line != text) std::abort();
  const bool has_answer_escape = text.find_first_of("=\\") != std::string::npos;
  if (!has_answer_escape && answer != line) std::abort();
  return 0;
}

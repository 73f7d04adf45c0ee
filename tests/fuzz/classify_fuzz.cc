// Properties of the classification: texts shorter than seven characters go forward, dots are ignored
// wherever they stand, one byte other than a digit or a dot sends any text forward, and digits alone
// are digits however the text is cut.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/classify.h"

namespace {

bool IsDigitOrDot(char c) { return (c >= '0' && c <= '9') || c == '.'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks a place in the text.
  const std::size_t place = data[0];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t at = text.empty() ? 0 : place % (text.size() + 1);
  const bool numeric = IsAddressText(text);

  if (text.size() < 7 && numeric) std::abort();
  // A dot put in anywhere changes nothing once the text is long enough on both sides of it.
  std::string dotted = text;
  dotted.insert(at, 1, '.');
  if (text.size() >= 7 && IsAddressText(dotted) != numeric) std::abort();
  // One byte that is neither a digit nor a dot sends the text forward, wherever it stands.
  if (at < text.size() && !IsDigitOrDot(text[at]) && numeric) std::abort();
  // Seven digits or more are numeric; all digits is all digits in each part of the text.
  const std::string head = text.substr(0, at);
  const std::string tail = text.substr(at);
  if (IsAllDigits(text) != (IsAllDigits(head) && IsAllDigits(tail))) std::abort();
  if (IsAllDigits(text) && text.size() >= 7 && !numeric) std::abort();
  return 0;
}

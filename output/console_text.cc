#include "output/console_text.h"

#include <algorithm>

namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xd800 && unit <= 0xdbff; }

bool ClosesAMessage(char16_t unit) {
  return unit == u'\n' || unit == u'\r' || unit == u' ' || unit == u'.' || unit == u'\x3002' ||
         unit == u'\x3000';
}

}  // namespace

std::size_t ConsolePiece(std::u16string_view rest, std::size_t largest) {
  std::size_t piece = std::min(rest.size(), largest);
  // A pair cut in two would show as two replacement characters; a lone high surrogate at the very end is
  // written as it is (there is nothing to keep it with).
  if (piece < rest.size() && piece > 1 && IsHighSurrogate(rest[piece - 1])) --piece;
  return piece;
}

std::u16string_view TrimmedSystemMessage(std::u16string_view message) {
  while (!message.empty() && ClosesAMessage(message.back())) message.remove_suffix(1);
  return message;
}

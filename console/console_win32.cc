// The Windows console keeps its colour as an attribute of its own, outside the text stream: the text
// gathered so far goes out first, so that it keeps the colour it was written in.
#include <windows.h>

#include "console/console.h"

std::uint16_t QueryConsoleAttribute(const Output& out) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!out.console || !GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
  return info.wAttributes;
}

void ApplyConsoleAttribute(Output& out, std::uint16_t attribute) {
  if (!out.console) return;
  static_cast<void>(Deliver(out));
  SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), attribute);
}

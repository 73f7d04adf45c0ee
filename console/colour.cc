/*
 * Replaces a console attribute's foreground bits, keeping its background, and applies the result.
 */
#include "console/colour.h"

#include "console/console.h"

std::uint16_t WithForeground(std::uint16_t current, std::uint8_t colour) {
  return static_cast<std::uint16_t>((current & 0xf0) | colour);
}

void SetForeground(Output& out, std::uint8_t colour) {
  ApplyConsoleAttribute(out, WithForeground(QueryConsoleAttribute(out), colour));
}

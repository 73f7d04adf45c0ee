#include "console/sgr.h"

namespace {

// The console orders its colour bits blue, green, red; a terminal numbers its colours red 1, green 2,
// blue 4. Gives the terminal's colour number (0-7) of the low three bits.
unsigned TerminalColour(unsigned console_colour) {
  return ((console_colour & 1) << 2) | (console_colour & 2) | ((console_colour & 4) >> 2);
}

// The SGR parameter for a console colour: `base` (30 foreground, 40 background) plus the terminal's
// colour, 60 more for the bright ones.
unsigned SgrColour(unsigned base, unsigned console_colour) {
  return base + ((console_colour & 8) != 0 ? 60 : 0) + TerminalColour(console_colour);
}

}  // namespace

std::string AttributeChangeToSgr(std::uint16_t from, std::uint16_t to) {
  const unsigned foreground = to & 0x0fu;
  const unsigned background = (to >> 4) & 0x0fu;
  std::string parameters;
  if (foreground != (from & 0x0fu)) {
    // 39 and 49 are the terminal's own colours, whatever they are; a reset (0) would also end the
    // bold, underline or background that was set before the run.
    parameters += std::to_string(foreground == (kTerminalDefault & 0x0fu) ? 39 : SgrColour(30, foreground));
  }
  if (background != ((from >> 4) & 0x0fu)) {
    if (!parameters.empty()) parameters += ';';
    parameters += std::to_string(background == 0 ? 49 : SgrColour(40, background));
  }
  return parameters.empty() ? std::string() : "\x1b[" + parameters + 'm';
}

// Colour arithmetic on console attributes (see console/console.h), free of any platform.
#pragma once

#include <cstdint>

#include "output/output.h"

// The light green of the banner.
constexpr std::uint8_t kLightGreen = 10;

// `current` with its foreground replaced: the low byte with bits 0-3 cleared, or-ed with all 8 bits of
// `colour`. The display flags of the high byte are not carried over.
std::uint16_t WithForeground(std::uint16_t current, std::uint8_t colour);

// Sets the foreground colour of the console behind `out` and keeps its background.
void SetForeground(Output& out, std::uint8_t colour);

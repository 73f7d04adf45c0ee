// The console's text attribute: the colour of what is written next. Each platform has a file of its own
// behind this header; the unit tests put a recording fake in its place.
//
// The attribute is the Windows console's 16-bit one: foreground in bits 0-3 (blue, green, red,
// intensity), background in bits 4-7 laid out the same way, display flags in the high byte.
#pragma once

#include <cstdint>

#include "output/output.h"

// The attribute of the console behind `out`; 0 when it is not a console.
std::uint16_t QueryConsoleAttribute(const Output& out);

// Makes `attribute` the console's colour for what is written to `out` next; the lines written before
// keep theirs. Has no effect where `out` is not a console; whether it took is not reported.
void ApplyConsoleAttribute(Output& out, std::uint16_t attribute);

// Console attributes as a terminal takes them: control sequences (SGR) in the text stream.
#pragma once

#include <cstdint>
#include <string>

// The attribute that stands for a terminal's own colours.
constexpr std::uint16_t kTerminalDefault = 0x07;

// The control sequence that shows `attribute` on a terminal: a reset for the terminal's own colours,
// otherwise 30-37 or 90-97 for the foreground and, unless it is 0, 40-47 or 100-107 for the background.
std::string AttributeToSgr(std::uint16_t attribute);

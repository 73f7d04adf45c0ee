// Console attributes as a terminal takes them: control sequences (SGR) in the text stream.
#pragma once

#include <cstdint>
#include <string>

// The attribute that stands for a terminal's own colours: its own foreground (7) on its own
// background (0).
constexpr std::uint16_t kTerminalDefault = 0x07;

// The control sequence that takes a terminal from `from` to `to`, changing only what differs: the
// foreground as 30-37 or 90-97, or 39 for the terminal's own; the background as 40-47 or 100-107, or
// 49 for the terminal's own. Empty when nothing differs. Display flags have no sequence.
std::string AttributeChangeToSgr(std::uint16_t from, std::uint16_t to);

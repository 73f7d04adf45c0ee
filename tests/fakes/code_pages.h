// Windows ANSI code pages as the escaping sees them, for the platform-free tests of the Windows rules.
#pragma once

#include <cstddef>

#include "output/escape.h"

// Code page 932: lead bytes 0x81-0x9f and 0xe0-0xfc, trail bytes 0x40-0x7e and 0x80-0xfc, the ASCII
// controls. 表 is 0x95 0x5c, its trail byte the byte of a backslash.
inline CodePage ShiftJisCodePage() {
  CodePage code_page;
  for (int byte = 0; byte < 256; ++byte) {
    const auto i = static_cast<std::size_t>(byte);
    code_page.lead_byte[i] = (byte >= 0x81 && byte <= 0x9f) || (byte >= 0xe0 && byte <= 0xfc);
    code_page.trail_byte[i] = (byte >= 0x40 && byte <= 0x7e) || (byte >= 0x80 && byte <= 0xfc);
    code_page.control[i] = byte < 32 || byte == 127;
  }
  return code_page;
}

// Code page 1252, where five bytes map to C1 controls (0x81 is U+0081).
inline CodePage WesternCodePage() {
  CodePage code_page;
  for (int byte = 0; byte < 256; ++byte) {
    code_page.control[static_cast<std::size_t>(byte)] = byte < 32 || byte == 127 || byte == 0x81 ||
                                                        byte == 0x8d || byte == 0x8f || byte == 0x90 ||
                                                        byte == 0x9d;
  }
  return code_page;
}

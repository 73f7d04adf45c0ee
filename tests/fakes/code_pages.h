// Windows ANSI code pages for the platform-free tests of the Windows rules, decoded by glibc's iconv: a
// decoder of its own, not the code under test. Windows' own tables are held against the same decoder
// under Wine (tests/e2e/wine_test.py), which says where the two differ.
#pragma once

#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <string>

#include "text/code_page.h"

// What `bytes` decode to in `decoder`: one UTF-16 unit, or 0 where they are no (single) character.
// `incomplete` says whether the bytes are the start of a longer character.
inline char16_t IconvDecode(iconv_t decoder, std::string bytes, bool* incomplete = nullptr) {
  char16_t out[4] = {};
  char* in_next = bytes.data();
  std::size_t in_left = bytes.size();
  char* out_next = reinterpret_cast<char*>(out);
  std::size_t out_left = sizeof out;
  iconv(decoder, nullptr, nullptr, nullptr, nullptr);
  const std::size_t result = iconv(decoder, &in_next, &in_left, &out_next, &out_left);
  if (incomplete != nullptr) *incomplete = result == static_cast<std::size_t>(-1) && errno == EINVAL;
  const bool one_unit = result != static_cast<std::size_t>(-1) && in_left == 0 && out_left == sizeof out - 2;
  return one_unit ? out[0] : 0;
}

// Whether glibc can decode the code page it calls `name`: its decoders are modules of the system's
// (gconv), which the arm64 C library of Debian's cross packages does not ship, so an arm64 build run
// under qemu-user has none; the native build runs the same tests.
inline bool IconvKnows(const char* name) {
  const iconv_t decoder = iconv_open("UTF-16LE", name);
  if (decoder == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(decoder);
  return true;
}

// The code page glibc calls `name`, as the tool's CodePage: a byte that is the start of a longer
// character is a lead byte, and a pair is a character where glibc decodes it to one.
inline CodePage IconvCodePage(const char* name) {
  CodePage code_page;
  const iconv_t decoder = iconv_open("UTF-16LE", name);
  if (decoder == reinterpret_cast<iconv_t>(-1)) return code_page;
  bool double_byte = false;
  for (unsigned byte = 0; byte < 256; ++byte) {
    bool incomplete = false;
    const char16_t single = IconvDecode(decoder, std::string(1, static_cast<char>(byte)), &incomplete);
    // A byte glibc decodes to nothing, and that starts no pair, the code page does not define.
    code_page.single[byte] = single == 0 && byte != 0 && !incomplete ? kUndefinedByte : single;
    code_page.lead_byte[byte] = incomplete;
    double_byte = double_byte || incomplete;
  }
  if (double_byte) {
    code_page.pairs.assign(256 * 256, kNoCharacterPair);
    for (unsigned lead = 0; lead < 256; ++lead) {
      if (!code_page.lead_byte[lead]) continue;
      for (unsigned trail = 0; trail < 256; ++trail) {
        code_page.pairs[lead * 256 + trail] =
            IconvDecode(decoder, {static_cast<char>(lead), static_cast<char>(trail)});
      }
    }
  }
  iconv_close(decoder);
  return code_page;
}

// What Windows gives, on its own, a byte that glibc's table leaves undefined (glibc decodes none).
struct WindowsOwnByte {
  unsigned byte;
  char16_t character;
};

template <std::size_t N>
CodePage IconvCodePageAsWindows(const char* name, const WindowsOwnByte (&own)[N]) {
  CodePage code_page = IconvCodePage(name);
  for (const WindowsOwnByte& entry : own) code_page.single[entry.byte] = entry.character;
  return code_page;
}

// Code page 932 (Windows' Shift JIS): 表 is 0x95 0x5c, its trail byte the byte of a backslash. Windows
// decodes the same pairs as glibc (all 9,604); 0x80 is U+0080 there, and like glibc it decodes 0xa0 and
// 0xfd-0xff to no character (a lenient decode makes private-use characters of them).
constexpr WindowsOwnByte kShiftJisOwnBytes[] = {{0x80, 0x0080}};
inline const CodePage& ShiftJisCodePage() {
  static const CodePage code_page = IconvCodePageAsWindows("CP932", kShiftJisOwnBytes);
  return code_page;
}

// Code page 1252, where Windows maps the five bytes glibc leaves undefined to the C1 controls of their
// value (0x81 is U+0081); 0xad is the soft hyphen.
constexpr WindowsOwnByte kWesternOwnBytes[] = {
    {0x81, 0x0081}, {0x8d, 0x008d}, {0x8f, 0x008f}, {0x90, 0x0090}, {0x9d, 0x009d}};
inline const CodePage& WesternCodePage() {
  static const CodePage code_page = IconvCodePageAsWindows("CP1252", kWesternOwnBytes);
  return code_page;
}

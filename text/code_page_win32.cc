#include "text/code_page_win32.h"

#include <windows.h>

namespace {

// Every pair Windows decodes to one character, asked of Windows itself: the trail bytes differ from one
// lead byte to the next (932's row 0x81 lacks 0xad-0xb7, other rows have them), so no rule of ranges
// holds. A pair that does not decode fails with MB_ERR_INVALID_CHARS.
void DecodePairs(UINT id, CodePage& code_page) {
  code_page.pairs.assign(std::size_t{256} * 256, kNoCharacterPair);
  for (unsigned lead = 0; lead < 256; ++lead) {
    if (!code_page.lead_byte[lead]) continue;
    for (unsigned trail = 0; trail < 256; ++trail) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      wchar_t characters[2];
      if (MultiByteToWideChar(id, MB_ERR_INVALID_CHARS, pair, 2, characters, 2) == 1) {
        code_page.pairs[lead * 256 + trail] = static_cast<char16_t>(characters[0]);
      }
    }
  }
}

}  // namespace

CodePage WindowsCodePage(unsigned id) {
  CodePage code_page;
  if (id == CP_UTF8) {
    code_page.utf8 = true;
    return code_page;
  }
  bool double_byte = false;
  for (unsigned value = 0; value < 256; ++value) {
    if (IsDBCSLeadByteEx(id, static_cast<BYTE>(value))) {
      code_page.lead_byte[value] = true;
      double_byte = true;
    }
    // A byte the code page does not define fails with MB_ERR_INVALID_CHARS; without the flag Windows
    // would give it a private-use character, which shows as nothing.
    const char single = static_cast<char>(value);
    wchar_t character = 0;
    if (MultiByteToWideChar(id, MB_ERR_INVALID_CHARS, &single, 1, &character, 1) == 1) {
      code_page.single[value] = static_cast<char16_t>(character);
    } else {
      code_page.single[value] = kUndefinedByte;
    }
  }
  if (double_byte) DecodePairs(id, code_page);
  return code_page;
}

const CodePage* SystemCodePage() {
  static const CodePage ansi = WindowsCodePage(GetACP());
  return &ansi;
}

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

bool ToCodePageExactly(unsigned id, std::u16string_view text, std::string& converted) {
  converted.clear();
  if (text.empty()) return true;
  static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int length = static_cast<int>(text.size());
  // Best fit and a default character are not things of UTF-8, which takes neither; there only an
  // unpaired surrogate fails, and comes back as U+FFFD.
  const bool utf8 = id == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* question_mark = utf8 ? nullptr : "?";
  const int size = WideCharToMultiByte(id, flags, wide, length, nullptr, 0, question_mark, nullptr);
  if (size <= 0) return false;
  converted.assign(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(id, flags, wide, length, converted.data(), size, question_mark, nullptr);
  std::u16string back(text.size() + 1, u'\0');
  const int back_size =
      MultiByteToWideChar(id, MB_ERR_INVALID_CHARS, converted.data(), size,
                          reinterpret_cast<wchar_t*>(back.data()), static_cast<int>(back.size()));
  back.resize(static_cast<std::size_t>(back_size > 0 ? back_size : 0));
  return back == text;
}

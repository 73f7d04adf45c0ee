// The escaping of what twoway writes: a character that could forge a line or drive a terminal is written
// as \xHH, one escape for each of its bytes (two lower-case hexadecimal digits). Texts are cut into
// characters the way the reader's system shows them, so that an escape never splits a character and
// never leaves half of one behind:
//   - POSIX (no code page): a well-formed UTF-8 sequence is one character, any other byte one of its
//     own. Controls are the bytes 0-31 and 127, the C1 controls U+0080-U+009F in UTF-8 (0xc2 0x80 to
//     0xc2 0x9f), and the bytes 0x80-0x9f outside a well-formed sequence, which an 8-bit terminal takes
//     for C1 controls. Every other byte passes, so UTF-8 and Latin-1 names stay readable.
//   - Windows: the characters of the ANSI code page (see CodePage). Controls are the characters it maps
//     to U+0000-U+001F and U+007F-U+009F, and a lead byte without its trail byte.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// A Windows ANSI code page, as far as the escaping needs it. In a double-byte code page (932, 936, 949,
// 950) a lead byte and the trail byte after it are one character; in any other, every byte is one.
struct CodePage {
  std::array<bool, 256> lead_byte{};
  std::array<bool, 256> trail_byte{};
  std::array<bool, 256> control{};  // single bytes that the code page maps to a control code
};

// The length in bytes of the character that opens `text` (not empty), and whether it is a control.
struct TextCharacter {
  std::size_t size;
  bool control;
};
TextCharacter FirstCharacter(std::string_view text, const CodePage* code_page);

// Every control character written as \xHH per byte; all else unchanged. For the fixed lines (banner,
// separator, usage line).
std::string EscapeControlCharacters(std::string_view text, const CodePage* code_page = nullptr);

// As EscapeControlCharacters, and '=' and '\' standing as characters of their own too: the text of a
// query or an answer. Its line then splits at its first '=', and every '\' in it starts an escape, so
// one rule undoes them.
std::string EscapeAnswerText(std::string_view text, const CodePage* code_page = nullptr);

// The same, appended to `escaped`, so that a line is copied once.
void AppendEscaped(std::string& escaped, std::string_view text, bool answer_text, const CodePage* code_page);

// The characters of the texts twoway writes: where each one starts and ends, and what it shows as. The
// escaping (text/escape.h) and the output see a text through this.
//   - POSIX, and Windows whose ANSI code page is UTF-8 (65001): a well-formed UTF-8 sequence is one
//     character; any other byte is one of its own, shown by an 8-bit terminal as the Latin-1 (or C1)
//     character of its value.
//   - Windows: the ANSI code page, as Windows itself decodes it. In a double-byte code page (932, 936,
//     949, 950) a lead byte and the byte after it are one character exactly where Windows decodes that
//     pair; a lead byte whose pair it does not decode is a byte of its own, and so is the byte after it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

// A Windows ANSI code page, as Windows decodes it.
struct CodePage {
  bool utf8 = false;  // the ANSI code page is UTF-8: cut as on POSIX, and nothing below is used
  // What each byte shows as on its own, or kUndefinedByte where Windows decodes it to no character
  // (1253's 0xaa, 874's 0xdb): a lenient decode would give a private-use character, shown as nothing.
  std::array<char16_t, 256> single{};
  std::array<bool, 256> lead_byte{};
  // For a double-byte code page, indexed by lead byte * 256 + trail byte: the character Windows decodes
  // that pair to, or kNoCharacterPair. Empty for a single-byte code page.
  std::vector<char16_t> pairs;
  // What a conversion from Windows' UTF-16 writes for a character the code page lacks: '?', or U+FFFD
  // where the code page is UTF-8 (for an unpaired surrogate). A real one in a query or an answer is
  // escaped, so that what stands in for a lost character looks like nothing else.
  char32_t stand_in = U'?';
};
constexpr char16_t kNoCharacterPair = 0;     // no pair of bytes decodes to U+0000
constexpr char16_t kUndefinedByte = 0xffff;  // a noncharacter, which no byte decodes to

// The character that opens a text.
struct TextCharacter {
  std::size_t size;     // in bytes, at least 1
  char32_t code_point;  // what it shows as; kNoCodePoint for a lead byte without its pair
  bool well_formed;     // false for a byte that is no character of the encoding's own
};
constexpr char32_t kNoCodePoint = 0xffffffff;

// The character that opens `text` (not empty): by `code_page`, or by the UTF-8 rule where it is none.
TextCharacter FirstCharacter(std::string_view text, const CodePage* code_page);

// `text` cut into pieces that convert to characters each on their own: runs of whole characters, and every
// byte that is no character standing alone, so that a conversion of a piece can never let such a byte
// take the bytes after it (a line end, an '=') into a character of its own.
std::vector<std::string_view> WholeCharacterPieces(std::string_view text, const CodePage* code_page);

// The encoding of this system's texts (the command line, the resolver's answers, the program's path),
// built once: none on POSIX, whose texts are bytes read by the UTF-8 rule; the ANSI code page on Windows.
const CodePage* SystemCodePage();

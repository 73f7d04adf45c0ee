// The escaping of what twoway writes: a character that could forge a line, drive a terminal, or make a
// line show as another is written as \xHH, one escape for each of its bytes (two lower-case hexadecimal
// digits). Texts are cut into characters the way the reader's system shows them (text/code_page.h), so
// that an escape never splits a character and never leaves half of one behind. Escaped are:
//   - controls: C0 (0-31), DEL, C1 (U+0080-U+009F, and on POSIX the bytes 0x80-0x9f that are no part
//     of a well-formed UTF-8 sequence, which an 8-bit terminal takes for C1 controls);
//   - characters that reorder or hide text (Unicode's Cf, Zl, Zp: bidi overrides and isolates,
//     zero-width characters, U+FEFF, the soft hyphen, U+2028, U+2029);
//   - a combining mark (Mn, Me) that would join a character the tool wrote itself: the '=' or the line
//     start before a text, or the last digit of an escape;
//   - a lead byte of a double-byte code page whose pair Windows does not decode.
// Every other character passes unchanged: names in any script stay readable.
#pragma once

#include <string>
#include <string_view>

#include "text/code_page.h"

// Every character named above written as \xHH per byte; all else unchanged. For the fixed lines
// (banner, separator, usage line) and the program's name in reports.
std::string EscapeControlCharacters(std::string_view text, const CodePage* code_page = nullptr);

// As EscapeControlCharacters, and '=' and '\' standing as characters of their own too: the text of a
// query or an answer. Its line then splits at its first '=', and every '\' in it starts an escape, so
// one rule undoes them.
std::string EscapeAnswerText(std::string_view text, const CodePage* code_page = nullptr);

// The same, appended to `escaped`, so that a line is copied once.
void AppendEscaped(std::string& escaped, std::string_view text, bool answer_text, const CodePage* code_page);

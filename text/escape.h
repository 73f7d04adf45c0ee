// The escaping of what twoway writes: only a character a reader sees as the text it is passes unchanged;
// every other byte is written as \xHH (two lower-case hexadecimal digits), one escape for each. Texts are
// cut into characters the way the reader's system shows them (text/code_page.h), so that an escape never
// splits a character and never leaves half of one behind. Escaped are:
//   - every byte that is no character of the encoding: not well-formed UTF-8 (a stray byte, an overlong
//     form, a surrogate), a byte or a pair of bytes that Windows' code page does not define;
//   - characters that cannot be seen as the text they are (text/unicode_table.h): controls, format and
//     separator characters, spaces (ASCII's too, in a query or an answer), default-ignorable characters,
//     U+2800, noncharacters and unassigned code points;
//   - a joining character (a combining mark, a Hangul vowel or final) that would join a character the
//     tool wrote itself: the '=' or the line start before a text, or the last digit of an escape; so a
//     run of them after an escape is escaped whole.
// Every other character passes unchanged: names in any script stay readable. Right-to-left letters are
// among them, and a terminal that applies the bidirectional algorithm may draw them in another order.
#pragma once

#include <string>
#include <string_view>

#include "text/code_page.h"

// What a text is to the line it stands in.
enum class TextRole {
  // A fixed line (banner, separator, usage line) or the program's name in a report: its spaces are the
  // line's own and pass.
  kFixedText,
  // A query or an answer: a space is escaped (a name of blanks would look like no name), and so are '='
  // and '\', and on Windows the character its conversions write for one the code page lacks ('?', or
  // U+FFFD where it is UTF-8). Its line then splits at its first '=', and every '\' in it starts an
  // escape, so one rule undoes them.
  kAnswerText,
};

// `text` escaped as a fixed text.
std::string EscapeControlCharacters(std::string_view text, const CodePage* code_page = nullptr);

// `text` escaped as a query or an answer.
std::string EscapeAnswerText(std::string_view text, const CodePage* code_page = nullptr);

// The same, appended to `escaped`, so that a line is copied once.
void AppendEscaped(std::string& escaped, std::string_view text, TextRole role, const CodePage* code_page);

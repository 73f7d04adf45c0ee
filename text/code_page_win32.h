// Windows only: a code page as Windows decodes it, for the system's own (SystemCodePage) and for the
// tests that hold it against the system's decoder.
#pragma once

#include <string>
#include <string_view>

#include "text/code_page.h"

CodePage WindowsCodePage(unsigned id);

// `text` in code page `id` with no best fit (which turns characters the code page lacks into look-alikes:
// a fullwidth quote into a quote): a character it lacks becomes '?'. True when the conversion is exact:
// what it gives decodes back, strictly (MB_ERR_INVALID_CHARS), to `text` itself. A code page may map a
// character to another of its own without saying so (the ideographic space to a blank), or to a byte it
// does not define (U+F8F9 to 1253's 0xaa), which the strict decode refuses. A text the code page holds
// only with some letters apart, as a base and its marks (1258 has no "ệ", but "ê" and a combining dot
// below), is converted so, as Windows' own keyboards for it type it: exact where that decodes back to the
// same text in Windows' normalization. The one definition of "exact" for the command line's words, the
// program's name and the reports' messages.
bool ToCodePageExactly(unsigned id, std::u16string_view text, std::string& converted);

// A word that does not convert exactly, as it is shown.
struct ShownWord {
  // As a file or a pipe receives it, in the code page: each cluster of it (a character and the marks that
  // join it) that converts exactly escaped as a query is (text/escape.h: a real '?' as \x3f), and each
  // character of the others the code page lacks as its stand-in ('?', U+FFFD for UTF-8), bare.
  std::string text;
  // As a console shows it, in UTF-8: the same characters, except that a character the code page lacks
  // is shown as itself where a reader sees it as the text it is (an ordinary character, or a mark on a
  // character of the word), and stays the stand-in where it is not (a control, a bidi override, a
  // zero-width space; a mark that would join an escape).
  std::string on_console;
};
ShownWord ShownInexactly(unsigned id, const CodePage& code_page, std::u16string_view word);

// What the escaping needs to know of a Unicode character: whether it hides or reorders text, or joins
// the character before it. The table behind this is generated from the Unicode Character Database by
// text/unicode_table.py (its first lines name the version); no locale and no library is asked, so every
// system gives the same answer.
#pragma once

enum class UnicodeClass {
  kOrdinary,
  // General categories Cc, Cf, Zl, Zp: controls, format characters (bidi overrides and isolates,
  // zero-width characters, U+FEFF, the soft hyphen, tags), the line and paragraph separators.
  kHidden,
  // Mn and Me: a combining mark, shown on the character before it.
  kCombining,
};

UnicodeClass UnicodeClassOf(char32_t code_point);

// The version of the Unicode Character Database the table was made from.
extern const char* const kUnicodeVersion;

// What the escaping needs to know of a Unicode character: whether a reader could not see it as the text
// it is, or whether it joins the character before it. The table behind this is generated from the
// Unicode Character Database by text/unicode_table.py (its first lines name the version and the files);
// no locale and no library is asked, so every system gives the same answer.
#pragma once

enum class UnicodeClass {
  kOrdinary,
  // Not seen as the text it is: controls, format characters (bidi overrides and isolates, zero-width
  // characters, U+FEFF, the soft hyphen, tags), line and paragraph separators, spaces (ASCII's too),
  // default-ignorable characters (variation selectors, Hangul fillers), U+2800, noncharacters, and code
  // points unassigned in the table's version, which a newer terminal may draw as marks or nothing.
  kHidden,
  // Joins the character before it into one cluster, so shows on it: combining marks (Mn, Me), the
  // Hangul vowels and finals, and the other grapheme extenders and spacing marks.
  kJoining,
};

UnicodeClass UnicodeClassOf(char32_t code_point);

// The version of the Unicode Character Database the table was made from.
extern const char* const kUnicodeVersion;

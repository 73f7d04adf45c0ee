#include "text/code_page_win32.h"

#include <windows.h>

#include <string>
#include <string_view>

#include "text/escape.h"
#include "text/unicode_table.h"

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
    code_page.stand_in = 0xfffd;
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

namespace {

const wchar_t* Wide(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }

// `bytes` decoded by code page `id`, strictly (MB_ERR_INVALID_CHARS): nothing where a byte or a pair is
// no character of it.
std::u16string DecodedStrictly(UINT id, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  std::u16string decoded(bytes.size(), u'\0');
  const int length = MultiByteToWideChar(id, MB_ERR_INVALID_CHARS, bytes.data(), size,
                                         reinterpret_cast<wchar_t*>(decoded.data()), size);
  decoded.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  return decoded;
}

// `text` in code page `id` with no best fit, a character it lacks as '?'; true when what it gives decodes
// back, strictly, to `text` itself.
bool ConvertsExactly(UINT id, std::u16string_view text, std::string& converted) {
  converted.clear();
  if (text.empty()) return true;
  const int length = static_cast<int>(text.size());
  // Best fit and a default character are not things of UTF-8, which takes neither; there only an
  // unpaired surrogate fails, and comes back as U+FFFD.
  const bool utf8 = id == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* question_mark = utf8 ? nullptr : "?";
  const int size = WideCharToMultiByte(id, flags, Wide(text), length, nullptr, 0, question_mark, nullptr);
  if (size <= 0) return false;
  converted.assign(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(id, flags, Wide(text), length, converted.data(), size, question_mark, nullptr);
  return DecodedStrictly(id, converted) == text;
}

// `text` in a normalization form, by Windows' own tables; nothing where Windows cannot make it.
std::u16string Normalized(NORM_FORM form, std::u16string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  int estimate = NormalizeString(form, Wide(text), length, nullptr, 0);
  // The first size is a guess: a longer text is asked for with the guess the failure gives.
  for (int tries = 0; tries < 4 && estimate > 0; ++tries) {
    std::u16string normalized(static_cast<std::size_t>(estimate), u'\0');
    const int size =
        NormalizeString(form, Wide(text), length, reinterpret_cast<wchar_t*>(normalized.data()), estimate);
    if (size > 0) {
      normalized.resize(static_cast<std::size_t>(size));
      return normalized;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
    estimate = -size;
  }
  return {};
}

// The code point that opens `text` (not empty), and how many units it takes.
char32_t FirstCodePoint(std::u16string_view text, std::size_t& units) {
  units = 1;
  const char16_t first = text[0];
  if (first >= 0xd800 && first < 0xdc00 && text.size() > 1 && text[1] >= 0xdc00 && text[1] < 0xe000) {
    units = 2;
    return 0x10000 + ((static_cast<char32_t>(first) - 0xd800) << 10) + (text[1] - 0xdc00);
  }
  return first;
}

// A character the code page holds only in part: Vietnamese's code page 1258 has the letters with
// circumflex, breve and horn, and the five tone marks as combining characters, but not the letters that
// carry both (U+1EC7, e with circumflex and dot below, is 0xea 0xf2). `cluster` (decomposed: a base and
// the marks that join it) is given the first form the code page holds, tried in turn: composed whole, the
// base composed with one of its marks and the others after it, or all apart.
bool FitCluster(UINT id, std::u16string_view cluster, std::size_t base_units, std::u16string& fitted) {
  std::string ignored;
  std::u16string candidate = Normalized(NormalizationC, cluster);
  if (!candidate.empty() && ConvertsExactly(id, candidate, ignored)) {
    fitted += candidate;
    return true;
  }
  const std::u16string_view base = cluster.substr(0, base_units);
  const std::u16string_view marks = cluster.substr(base_units);
  // A letter carries two or three marks at most; a longer run of them (nothing a keyboard types) is
  // tried whole and apart only, so that a hostile word costs time in proportion to its length.
  constexpr std::size_t kMostMarksTriedOneByOne = 8;
  const std::size_t tried = marks.size() <= kMostMarksTriedOneByOne ? marks.size() : 0;
  for (std::size_t at = 0, units = 0; at < tried; at += units) {
    FirstCodePoint(marks.substr(at), units);
    std::u16string pair(base);
    pair += marks.substr(at, units);
    candidate = Normalized(NormalizationC, pair);
    candidate += marks.substr(0, at);
    candidate += marks.substr(at + units);
    if (ConvertsExactly(id, candidate, ignored)) {
      fitted += candidate;
      return true;
    }
  }
  if (!ConvertsExactly(id, cluster, ignored)) return false;
  fitted += cluster;
  return true;
}

// How many units the cluster that opens `text` (not empty) takes: its first code point (`base_units`)
// and the marks that join it, by the tool's own Unicode table.
std::size_t ClusterUnits(std::u16string_view text, std::size_t& base_units) {
  FirstCodePoint(text, base_units);
  std::size_t end = base_units;
  while (end < text.size()) {
    std::size_t units = 0;
    if (UnicodeClassOf(FirstCodePoint(text.substr(end), units)) != UnicodeClass::kJoining) break;
    end += units;
  }
  return end;
}

// `text` as a code page that holds some characters only as a base and its marks can write it: cluster
// by cluster, each in the first form it holds. False where some cluster fits no form.
bool FitToCodePage(UINT id, std::u16string_view text, std::u16string& fitted) {
  const std::u16string decomposed = Normalized(NormalizationD, text);
  if (decomposed.empty()) return false;
  std::u16string_view rest = decomposed;
  while (!rest.empty()) {
    std::size_t base_units = 0;
    const std::size_t end = ClusterUnits(rest, base_units);
    if (!FitCluster(id, rest.substr(0, end), base_units, fitted)) return false;
    rest.remove_prefix(end);
  }
  return true;
}

}  // namespace

bool ToCodePageExactly(unsigned id, std::u16string_view text, std::string& converted) {
  if (ConvertsExactly(id, text, converted)) return true;
  // UTF-8 holds every character: what fails there is an unpaired surrogate, which no form mends.
  if (id == CP_UTF8) return false;
  // Not exact as it stands: perhaps the code page holds its characters apart. What that gives is exact
  // where it decodes back to the same text as Windows' normalization sees it (canonically equivalent).
  std::u16string fitted;
  std::string written;
  if (!FitToCodePage(id, text, fitted) || !ConvertsExactly(id, fitted, written)) return false;
  if (Normalized(NormalizationD, fitted) != Normalized(NormalizationD, text)) return false;
  converted = std::move(written);
  return true;
}

namespace {

// `text` in UTF-8, as Windows converts it (an unpaired surrogate as U+FFFD).
std::string Utf8Of(std::u16string_view text) {
  std::string utf8;
  ConvertsExactly(CP_UTF8, text, utf8);
  return utf8;
}

// Whether `text` (escaped) ends with an escape: every '\' in escaped text starts one.
bool EndsWithEscape(std::string_view text) {
  return text.size() >= 4 && text[text.size() - 4] == '\\' && text[text.size() - 3] == 'x';
}

}  // namespace

ShownWord ShownInexactly(unsigned id, const CodePage& code_page, std::u16string_view word) {
  const std::string stand_in = code_page.utf8 ? "\xef\xbf\xbd" : "?";
  ShownWord shown;
  std::string converted;
  // Whether the console form ends with a character of the word itself, which a mark may join: not at
  // the start (the line's own text is before it), after an escape or after a stand-in.
  bool after_word_character = false;
  const auto append_converted = [&] {
    std::string escaped;
    AppendEscaped(escaped, converted, TextRole::kAnswerText, &code_page);
    shown.text += escaped;
    shown.on_console += Utf8Of(DecodedStrictly(id, escaped));
    if (!escaped.empty()) after_word_character = !EndsWithEscape(escaped);
  };
  const auto append_lost = [&](std::u16string_view character, char32_t code_point) {
    shown.text += stand_in;
    const UnicodeClass kind = UnicodeClassOf(code_point);
    if (kind == UnicodeClass::kOrdinary || (kind == UnicodeClass::kJoining && after_word_character)) {
      shown.on_console += Utf8Of(character);
      after_word_character = true;
    } else {
      shown.on_console += stand_in;
      after_word_character = false;
    }
  };
  // Clusters that convert are escaped together, a run at a time, so that a mark is escaped only where it
  // would join the tool's own text (a stand-in, an escape), as in any query.
  std::size_t run = 0;
  const auto end_run = [&](std::size_t at) {
    if (at == run) return;
    ToCodePageExactly(id, word.substr(run, at - run), converted);
    append_converted();
  };
  for (std::size_t at = 0; at < word.size();) {
    std::size_t base_units = 0;
    const std::size_t cluster = ClusterUnits(word.substr(at), base_units);
    if (!ToCodePageExactly(id, word.substr(at, cluster), converted)) {
      // A cluster the code page cannot hold: what of it converts on its own is shown, the rest stands in.
      end_run(at);
      for (std::size_t inside = at, units = 0; inside < at + cluster; inside += units) {
        const char32_t code_point = FirstCodePoint(word.substr(inside), units);
        if (ToCodePageExactly(id, word.substr(inside, units), converted)) {
          append_converted();
        } else {
          append_lost(word.substr(inside, units), code_point);
        }
      }
      run = at + cluster;
    }
    at += cluster;
  }
  end_run(word.size());
  return shown;
}

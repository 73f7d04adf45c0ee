/*
 * Cuts a raw command line, in bytes or UTF-16 alike, through one template for each job:
 * AfterProgramWord drops the program's own word, and SplitCommandLine breaks what remains into
 * words. Both first cut the line at its first NUL.
 */
#include "app/command_line.h"

#include <type_traits>

namespace {

template <typename Char>
std::basic_string_view<Char> AfterProgramWordOf(std::basic_string_view<Char> line) {
  line = line.substr(0, line.find(Char{0}));
  if (!line.empty() && line.front() == Char{'"'}) {
    const std::size_t closing = line.find(Char{'"'}, 1);
    // A quote that never closes takes the whole line as the program's word, so the arguments are
    // empty: `"a b` gives an empty view.
    return closing == line.npos ? line.substr(line.size()) : line.substr(closing + 1);
  }
  const Char blanks[] = {Char{' '}, Char{'\t'}, Char{0}};
  const std::size_t end = line.find_first_of(blanks);
  // The rest keeps its leading blank, which SplitCommandLine skips as a separator; with no blank
  // at all, nothing follows the word.
  return end == line.npos ? line.substr(line.size()) : line.substr(end);
}

template <typename Char>
std::vector<std::basic_string<Char>> SplitCommandLineOf(std::basic_string_view<Char> line) {
  line = line.substr(0, line.find(Char{0}));
  std::vector<std::basic_string<Char>> words;
  std::basic_string<Char> word;
  bool quoted = false;
  for (const Char c : line) {
    // As an unsigned number: a char from 128 on is no separator.
    const auto code = static_cast<std::make_unsigned_t<Char>>(c);
    if (c == Char{'"'}) {
      quoted = !quoted;
    } else if (!quoted && code >= 1 && code <= 32) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

}  // namespace

std::string_view AfterProgramWord(std::string_view line) { return AfterProgramWordOf(line); }
std::u16string_view AfterProgramWord(std::u16string_view line) { return AfterProgramWordOf(line); }

std::vector<std::string> SplitCommandLine(std::string_view line) { return SplitCommandLineOf(line); }
std::vector<std::u16string> SplitCommandLine(std::u16string_view line) { return SplitCommandLineOf(line); }

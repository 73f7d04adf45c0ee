// Splitting a raw command line into words, for platforms that hand a program its command line whole
// (Windows). Written for bytes and for the UTF-16 characters of Windows' own command line alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// What follows the program's own word, taken the way Windows and its C runtime take it whatever the
// rest says: a leading '"' runs to the next '"', otherwise the word runs to the first blank or tab. The
// word may be empty (`"" name`, or a line that opens with a blank), and the arguments start after it.
std::string_view AfterProgramWord(std::string_view line);
std::u16string_view AfterProgramWord(std::u16string_view line);

// The words of `line`: characters 1 to 32 separate words; a double quote (U+0022 alone, no look-alike)
// opens a span that runs to the next double quote or to the end, inside which separators are ordinary
// characters; the quotes themselves are dropped, and quoted and unquoted pieces that touch make one
// word. A backslash is an ordinary character. No word is empty and none holds a double quote. The line
// ends at its first NUL.
std::vector<std::string> SplitCommandLine(std::string_view line);
std::vector<std::u16string> SplitCommandLine(std::u16string_view line);

// The usage line and the reports name the program by its file name alone.
#pragma once

#include <string>
#include <string_view>

#include "output/escape.h"

// Where a path is cut: POSIX at '/'; Windows at '\' and at the ':' of a drive, but not at '/', which
// Windows' own path of the running program never holds as a separator.
constexpr std::string_view kPosixPathSeparators = "/";
constexpr std::string_view kWindowsPathSeparators = "\\:";

// What follows the last of `separators` in `path` (all of `path` when none occurs). With a code page, a
// separator counts only as a character of its own, never as the trail byte of a double-byte character
// (表 in code page 932 ends in the byte of '\').
std::string FileNameOfPath(std::string_view path, std::string_view separators,
                           const CodePage* code_page = nullptr);

// The usage line and the reports name the program by its file name alone.
#pragma once

#include <string>
#include <string_view>

// Where a path is cut: POSIX at '/'; Windows at '\' and at the ':' of a drive, but not at '/', which
// Windows' own path of the running program never holds as a separator. Windows cuts its path in UTF-16,
// before the name is converted to the ANSI code page, where a double-byte character may end in the byte
// of '\' (表 in code page 932 is 0x95 0x5c).
constexpr std::string_view kPosixPathSeparators = "/";
constexpr std::u16string_view kWindowsPathSeparators = u"\\:";

// What follows the last of `separators` in `path` (all of `path` when none occurs).
std::string FileNameOfPath(std::string_view path, std::string_view separators);
std::u16string FileNameOfPath(std::u16string_view path, std::u16string_view separators);

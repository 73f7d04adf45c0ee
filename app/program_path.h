// The path of the running program as the system tells it, for the usage line and the reports: the file
// that runs, not the word it was started under. One file per system behind this header, chosen in
// CMakeLists.txt; Windows asks GetModuleFileNameW in its entry (app/main_win32.cc).
#pragma once

#include <optional>
#include <string>

// The running program's path, or none where the system cannot tell (then the entry falls back to
// argv[0]).
std::optional<std::string> SystemProgramPath();

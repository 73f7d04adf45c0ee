// Systems that cannot tell a program its own path: the entry falls back to argv[0].
#include "app/program_path.h"

std::optional<std::string> SystemProgramPath() { return std::nullopt; }

// The BSDs' way to the running program's path: a sysctl(3) name whose value is the path, NUL-terminated.
#pragma once

#include <optional>
#include <string>

// The path under the sysctl name `name` of `length` parts, or none where the system has no such name.
std::optional<std::string> PathBySysctl(const int* name, unsigned length);

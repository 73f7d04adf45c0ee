// macOS: _NSGetExecutablePath (dyld(3)), which may give a path with symbolic links and "." in it; the
// file name at its end is what the usage line needs.
#include <mach-o/dyld.h>

#include <cstdint>
#include <vector>

#include "app/program_path.h"

std::optional<std::string> SystemProgramPath() {
  std::uint32_t size = 0;
  _NSGetExecutablePath(nullptr, &size);  // tells the size it needs
  std::vector<char> path(size + 1, '\0');
  if (size == 0 || _NSGetExecutablePath(path.data(), &size) != 0) return std::nullopt;
  return std::string(path.data());
}

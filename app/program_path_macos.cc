// macOS: _NSGetExecutablePath (dyld(3)), which gives the path the program was started by, a symbolic
// link's included; realpath(3) resolves it to the file that runs, as Linux's /proc/self/exe gives it, so
// that a link named tw does not name the program tw.
#include <mach-o/dyld.h>
#include <stdlib.h>

#include <cstdint>
#include <vector>

#include "app/program_path.h"

std::optional<std::string> SystemProgramPath() {
  std::uint32_t size = 0;
  _NSGetExecutablePath(nullptr, &size);  // tells the size it needs
  std::vector<char> path(size + 1, '\0');
  if (size == 0 || _NSGetExecutablePath(path.data(), &size) != 0) return std::nullopt;
  char* resolved = realpath(path.data(), nullptr);
  if (resolved == nullptr) return std::string(path.data());
  std::string file(resolved);
  free(resolved);  // NOLINT(cppcoreguidelines-no-malloc): realpath's own allocation
  return file;
}

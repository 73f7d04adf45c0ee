// sysctl.h uses u_int and size_t without including sys/types.h itself, so that comes first, where the
// formatter, which sorts includes, must leave it.
// clang-format off
#include <sys/types.h>
#include <sys/sysctl.h>
// clang-format on

#include "app/program_path_sysctl.h"

std::optional<std::string> PathBySysctl(const int* name, unsigned length) {
  // The first call tells the size the second needs.
  std::size_t size = 0;
  if (sysctl(name, length, nullptr, &size, nullptr, 0) != 0 || size == 0) return std::nullopt;
  std::string path(size, '\0');
  if (sysctl(name, length, path.data(), &size, nullptr, 0) != 0) return std::nullopt;
  const std::size_t end = path.find('\0');
  if (end != std::string::npos) path.resize(end);
  if (path.empty()) return std::nullopt;
  return path;
}

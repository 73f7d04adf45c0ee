// FreeBSD and DragonFly: sysctl(3) with KERN_PROC_PATHNAME for this process (-1).
// sysctl.h uses u_int and size_t without including sys/types.h itself, so that comes first, where the
// formatter, which sorts includes, must leave it.
// clang-format off
#include <sys/types.h>
#include <sys/sysctl.h>
// clang-format on

#include <string>

#include "app/program_path.h"

std::optional<std::string> SystemProgramPath() {
  int name[] = {CTL_KERN, KERN_PROC, KERN_PROC_PATHNAME, -1};
  std::size_t size = 0;
  if (sysctl(name, 4, nullptr, &size, nullptr, 0) != 0 || size == 0) return std::nullopt;
  std::string path(size, '\0');
  if (sysctl(name, 4, path.data(), &size, nullptr, 0) != 0) return std::nullopt;
  const std::size_t end = path.find('\0');
  if (end != std::string::npos) path.resize(end);
  return path;
}

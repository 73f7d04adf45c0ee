// NetBSD: procfs's /proc/curproc/exe, where procfs is mounted.
#include <limits.h>
#include <unistd.h>

#include "app/program_path.h"

std::optional<std::string> SystemProgramPath() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/curproc/exe", path, sizeof path);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return std::nullopt;
  return std::string(path, static_cast<std::size_t>(length));
}

// NetBSD: sysctl(3) {CTL_KERN, KERN_PROC_ARGS, -1 (this process), KERN_PROC_PATHNAME}, which needs no
// procfs; procfs's /proc/curproc/exe where the kernel is older than that name.
// sysctl.h uses types of sys/types.h without including it, so that comes first, where the formatter,
// which sorts includes, must leave it.
// clang-format off
#include <sys/types.h>
#include <sys/sysctl.h>
// clang-format on
#include <limits.h>
#include <unistd.h>

#include <string>

#include "app/program_path.h"

namespace {

std::optional<std::string> PathBySysctl() {
  int name[] = {CTL_KERN, KERN_PROC_ARGS, -1, KERN_PROC_PATHNAME};
  std::size_t size = 0;
  if (sysctl(name, 4, nullptr, &size, nullptr, 0) != 0 || size == 0) return std::nullopt;
  std::string path(size, '\0');
  if (sysctl(name, 4, path.data(), &size, nullptr, 0) != 0) return std::nullopt;
  const std::size_t end = path.find('\0');
  if (end != std::string::npos) path.resize(end);
  return path.empty() ? std::nullopt : std::optional<std::string>(path);
}

std::optional<std::string> PathByProcfs() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/curproc/exe", path, sizeof path);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return std::nullopt;
  return std::string(path, static_cast<std::size_t>(length));
}

}  // namespace

std::optional<std::string> SystemProgramPath() {
  if (std::optional<std::string> path = PathBySysctl()) return path;
  return PathByProcfs();
}

// NetBSD: sysctl(3) {CTL_KERN, KERN_PROC_ARGS, -1 (this process), KERN_PROC_PATHNAME}, which needs no
// procfs; procfs's /proc/curproc/exe where the kernel is older than that name.
// clang-format off
#include <sys/types.h>
#include <sys/sysctl.h>
// clang-format on
#include <limits.h>
#include <unistd.h>

#include "app/program_path.h"
#include "app/program_path_sysctl.h"

std::optional<std::string> SystemProgramPath() {
  const int name[] = {CTL_KERN, KERN_PROC_ARGS, -1, KERN_PROC_PATHNAME};
  if (std::optional<std::string> path = PathBySysctl(name, 4)) return path;
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/curproc/exe", path, sizeof path);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return std::nullopt;
  return std::string(path, static_cast<std::size_t>(length));
}

// FreeBSD and DragonFly: sysctl(3) with KERN_PROC_PATHNAME for this process (-1).
// clang-format off
#include <sys/types.h>
#include <sys/sysctl.h>
// clang-format on

#include "app/program_path.h"
#include "app/program_path_sysctl.h"

std::optional<std::string> SystemProgramPath() {
  const int name[] = {CTL_KERN, KERN_PROC, KERN_PROC_PATHNAME, -1};
  return PathBySysctl(name, 4);
}

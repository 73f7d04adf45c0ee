// Linux: /proc/self/exe. Two cases need care: a binary replaced or deleted while it runs (a package
// upgrade) has " (deleted)" after its path, and a binary started through the dynamic loader
// (/lib64/ld-linux-x86-64.so.2 twoway) is not /proc/self/exe at all: the loader is.
#include <elf.h>
#include <limits.h>
#include <link.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <string_view>

#include "app/program_path.h"

namespace {

// A dynamically linked program that the kernel started itself has its interpreter loaded beside it
// (AT_BASE); one that the loader was asked to run has none, since the loader was the program.
bool StartedThroughTheLoader() {
  // The auxiliary vector hands the program headers' address over as a number.
  const auto* headers =
      reinterpret_cast<const ElfW(Phdr)*>(getauxval(AT_PHDR));  // NOLINT(performance-no-int-to-ptr)
  const unsigned long count = getauxval(AT_PHNUM);
  if (headers == nullptr) return false;
  for (unsigned long i = 0; i < count; ++i) {
    if (headers[i].p_type == PT_INTERP) return getauxval(AT_BASE) == 0;
  }
  return false;  // statically linked: /proc/self/exe is the program
}

}  // namespace

std::optional<std::string> SystemProgramPath() {
  if (StartedThroughTheLoader()) return std::nullopt;
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return std::nullopt;
  std::string_view text(path, static_cast<std::size_t>(length));
  constexpr std::string_view kDeleted = " (deleted)";
  if (text.size() > kDeleted.size() && text.substr(text.size() - kDeleted.size()) == kDeleted) {
    text.remove_suffix(kDeleted.size());
  }
  return std::string(text);
}

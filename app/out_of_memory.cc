#include "app/out_of_memory.h"

#include <cstdlib>
#include <new>
#include <string>

#include "app/progress.h"
#include "output/stdout.h"
#include "resolve/lookahead.h"
#include "text/code_page.h"
#include "text/escape.h"

namespace {

// The C++ runtime calls its new-handler without context, so the name source waits here, with the room
// the report needs: kept from the start, since when memory has run out even a small request may fail,
// and then the throw of bad_alloc too, whose own emergency room the C++ runtime may not have found at
// start-up under a tight limit (measured without it: "terminate called", an abort, under a 2,752 KiB
// address-space limit).
ProgramNameSource out_of_memory_program_name = nullptr;
void* out_of_memory_reserve = nullptr;
constexpr std::size_t kOutOfMemoryReserve = std::size_t{32} * 1024;  // the program's path and the report

[[noreturn]] void EndRunOutOfMemory() {
  // A lookup ahead hands the failure to the run, which reports it when that argument's turn comes.
  if (InLookAhead()) throw std::bad_alloc();
  // A second failure while reporting throws instead of calling this again.
  std::set_new_handler(nullptr);
  EraseProgress();
  bool named = false;
  if (out_of_memory_reserve != nullptr) {
    // Given back, the reserve is room for the name's strings, or for the exception should they fail.
    std::free(out_of_memory_reserve);
    out_of_memory_reserve = nullptr;
    try {
      const std::string name = EscapeControlCharacters(out_of_memory_program_name(), SystemCodePage());
      WriteStandardError(name + ": out of memory" + std::string(kLineEnd));
      named = true;
    } catch (const std::bad_alloc&) {
    }
  }
  if (!named) {
    WriteStandardError("twoway: out of memory");
    WriteStandardError(kLineEnd);
  }
  // Nothing is left to flush: what was gathered for standard output is given up with the run.
  std::_Exit(kExitOutOfMemory);
}

}  // namespace

void InstallOutOfMemoryHandler(ProgramNameSource program_name) {
  out_of_memory_program_name = program_name;
  // The system's code page is built now, while there is memory for it: the report escapes by it.
  static_cast<void>(SystemCodePage());
  // malloc, not new: a reserve that cannot be had leaves the report its fixed name, and no abort.
  out_of_memory_reserve = std::malloc(kOutOfMemoryReserve);
  std::set_new_handler(EndRunOutOfMemory);
}

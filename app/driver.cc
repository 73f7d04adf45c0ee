#include "app/driver.h"

#include <cstdlib>
#include <new>
#include <string_view>

#include "app/classify.h"
#include "console/banner.h"
#include "output/output.h"
#include "output/stdout.h"
#include "resolve/resolve.h"

namespace {

constexpr std::string_view ProgramTitle = "Domain name resolver Version 1.0";
constexpr std::string_view Separator = "===========================";

bool WriteUsage(Output& out, const std::string& program_name) {
  std::string line = "Usage: ";
  line += program_name;
  line += " domain1 [domain2] [domain3]...";
  return WriteLine(out, line) && Deliver(out);
}

}  // namespace

int RunDriver(const std::vector<Argument>& arguments, ProgramNameSource program_name) {
  Output out = OpenStandardOutput();
  const auto failed = [&out, program_name] {
    ReportWriteFailure(out, program_name());
    return kExitWriteFailed;
  };
  if (!ShowBanner(out, ProgramTitle)) return failed();

  if (arguments.empty()) {
    if (!WriteUsage(out, program_name())) return failed();
    return kExitComplete;
  }

  // Each road's second lookup asks for the first one's answer, never for the argument itself.
  std::string AddressText;
  std::string NameText;
  for (const Argument& argument : arguments) {
    if (!argument.exact) {
      // A look-alike of another name must not be answered as that name: nothing is asked.
      if (!WriteAnswerLine(out, argument.text, "") || !WriteAnswerLine(out, "", "")) return failed();
    } else if (IsAddressText(argument.text)) {
      AddressText = argument.text;
      NameText = AddressToHost(AddressText);
      if (!WriteAnswerLine(out, AddressText, NameText)) return failed();
      AddressText = HostToAddress(NameText);
      if (!WriteAnswerLine(out, NameText, AddressText)) return failed();
    } else {
      NameText = argument.text;
      AddressText = HostToAddress(NameText);
      if (!WriteAnswerLine(out, NameText, AddressText)) return failed();
      NameText = AddressToHost(AddressText);
      if (!WriteAnswerLine(out, AddressText, NameText)) return failed();
    }
    // The block goes out whole before the next argument is looked up, so a failed write stops the
    // lookups too.
    if (!WriteLine(out, Separator) || !Deliver(out)) return failed();
  }
  return kExitComplete;
}

namespace {

// The C++ runtime calls its new-handler without context, so the name source waits here, with the room
// the report needs: kept from the start, since when memory has run out even a small request may fail,
// and then a throw too, which would end in an abort.
ProgramNameSource out_of_memory_program_name = nullptr;
void* out_of_memory_reserve = nullptr;
constexpr std::size_t kOutOfMemoryReserve = std::size_t{32} * 1024;  // the program's path and the report

[[noreturn]] void OnOutOfMemory() {
  // A second failure while reporting throws instead of calling this again.
  std::set_new_handler(nullptr);
  bool named = false;
  if (out_of_memory_reserve != nullptr) {
    // Given back, the reserve is room for the name's strings, or for the exception should they fail.
    std::free(out_of_memory_reserve);
    out_of_memory_reserve = nullptr;
    try {
      WriteStandardError(out_of_memory_program_name() + ": out of memory" + std::string(kLineEnd));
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

void ReportOutOfMemoryAndExit(ProgramNameSource program_name) {
  out_of_memory_program_name = program_name;
  // malloc, not new: a reserve that cannot be had leaves the report its fixed name, and no abort.
  out_of_memory_reserve = std::malloc(kOutOfMemoryReserve);
  std::set_new_handler(OnOutOfMemory);
}

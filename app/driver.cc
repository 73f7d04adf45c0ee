#include "app/driver.h"

#include <string_view>

#include "app/classify.h"
#include "console/banner.h"
#include "output/output.h"
#include "output/stdout.h"
#include "resolve/resolve.h"

namespace {

// The version is CMake's project version, the one place it is written (TWOWAY_VERSION).
constexpr std::string_view ProgramTitle = "Domain name resolver Version " TWOWAY_VERSION;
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

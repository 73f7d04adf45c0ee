#include "app/driver.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/classify.h"
#include "app/progress.h"
#include "console/banner.h"
#include "output/output.h"
#include "output/stdout.h"
#include "resolve/lookahead.h"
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

// Whether the argument takes the reverse road. A word that did not arrive exactly takes the forward road
// and is never asked: a look-alike of another name must not be answered as that name.
bool TakesReverseRoad(const Argument& argument) { return argument.exact && IsAddressText(argument.text); }

// Each road's two lookups, over the run's arguments, which the workers that look ahead share: they may
// still be reading them when a run that failed has ended.
Road RoadOf(const std::shared_ptr<const std::vector<Argument>>& arguments) {
  Road road;
  road.first = [arguments](std::size_t index) {
    const Argument& argument = (*arguments)[index];
    if (!argument.exact) return Answer{};
    const std::string text(argument.text);
    return TakesReverseRoad(argument) ? AddressToHost(text) : HostToAddress(text);
  };
  // The second lookup asks the first one's answer, never the argument itself.
  road.second = [arguments](std::size_t index, const std::string& first_answer) {
    const Argument& argument = (*arguments)[index];
    if (!argument.exact) return Answer{};
    return TakesReverseRoad(argument) ? HostToAddress(first_answer) : AddressToHost(first_answer);
  };
  return road;
}

}  // namespace

int RunDriver(std::vector<Argument> arguments, ProgramNameSource program_name,
              const std::vector<ConsoleForm>& console_forms) {
  Output out = OpenStandardOutput();
  std::shared_ptr<LookAhead> ahead;
  const auto failed = [&out, &ahead, program_name] {
    // No lookup starts after a failed write; those in flight are left to end with the process.
    if (ahead) StopLookingAhead(*ahead);
    EraseProgress();
    ReportWriteFailure(out, program_name());
    return kExitWriteFailed;
  };
  if (!ShowBanner(out, ProgramTitle)) return failed();

  if (arguments.empty()) {
    if (!WriteUsage(out, program_name())) return failed();
    return kExitComplete;
  }

  const auto shared = std::make_shared<const std::vector<Argument>>(std::move(arguments));
  // Every answer is asked through the look-ahead: now, or, once lookups have shown themselves slow, by
  // workers that ask the arguments after this one side by side (resolve/lookahead.h).
  ahead = NewLookAhead(shared->size(), RoadOf(shared));
  StartProgress(program_name);
  std::string AddressText;
  std::string NameText;
  auto console_form = console_forms.cbegin();
  for (std::size_t i = 0; i < shared->size(); ++i) {
    // Every argument passes through the look-ahead, asked or not, so that each takes its own answers.
    const Argument& argument = (*shared)[i];
    if (TakesReverseRoad(argument)) {
      AddressText = argument.text;
      NameText = FirstAnswerOf(*ahead, i);  // AddressToHost(AddressText)
      if (!WriteAnswerLine(out, AddressText, NameText)) return failed();
      AddressText = SecondAnswerOf(*ahead, i, NameText);  // HostToAddress(NameText)
      if (!WriteAnswerLine(out, NameText, AddressText)) return failed();
    } else {
      NameText = argument.text;
      AddressText = FirstAnswerOf(*ahead, i);  // HostToAddress(NameText)
      std::string_view on_console;
      while (console_form != console_forms.cend() && console_form->index < i) ++console_form;
      if (console_form != console_forms.cend() && console_form->index == i) on_console = console_form->text;
      const bool written = argument.exact ? WriteAnswerLine(out, NameText, AddressText)
                                          : WriteShownAnswerLine(out, NameText, on_console, AddressText);
      if (!written) return failed();
      NameText = SecondAnswerOf(*ahead, i, AddressText);  // AddressToHost(AddressText)
      if (!WriteAnswerLine(out, AddressText, NameText)) return failed();
    }
    // The block goes out whole (to a file or a pipe) before the next one is written.
    if (!WriteLine(out, Separator) || !Deliver(out)) return failed();
    ShowProgress(i + 1, shared->size());
  }
  FinishLookingAhead(*ahead);
  EraseProgress();
  return kExitComplete;
}

void EndProcess(int status) {
  if (status != kExitComplete) std::_Exit(status);
  std::exit(status);
}

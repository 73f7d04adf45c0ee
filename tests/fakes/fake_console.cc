#include "tests/fakes/fake_console.h"

#include "console/console.h"
#include "tests/fakes/fake_stdout.h"

FakeConsole& TheFakeConsole() {
  static FakeConsole console;
  return console;
}

std::uint16_t QueryConsoleAttribute(const Output& out) {
  return out.console ? TheFakeConsole().attribute : 0;
}

// Like a console that keeps its attribute outside the text stream: what was written before the change
// goes out first.
void ApplyConsoleAttribute(Output& out, std::uint16_t attribute) {
  if (!out.console) return;
  static_cast<void>(Deliver(out));
  FakeConsole& console = TheFakeConsole();
  console.attribute = attribute;
  console.applied.emplace_back(attribute, TheFakeStdout().writes.size());
}

// A terminal takes colours as control sequences in the text stream and cannot be asked for its current
// colours, so this layer answers with the attribute it last applied through the run's output, which
// starts at the terminal's own colours.
#include "console/console.h"
#include "console/sgr.h"

std::uint16_t QueryConsoleAttribute(const Output& out) { return out.console ? out.applied_attribute : 0; }

void ApplyConsoleAttribute(Output& out, std::uint16_t attribute) {
  if (!out.console) return;
  const std::string sgr = AttributeChangeToSgr(out.applied_attribute, attribute);
  out.applied_attribute = attribute;
  // Raw: the sequence is meant for the terminal, and the escaping of lines must not touch it.
  if (!sgr.empty()) WriteControl(out, sgr);
}

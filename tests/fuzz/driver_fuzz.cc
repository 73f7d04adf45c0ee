// Whole runs over a resolver that answers with fuzzer-chosen texts: every run writes the banner and then
// exactly three lines per argument, the third the separator; every answer line holds one raw '=' and no
// control byte, and its first query reads back as the argument; colour is changed twice on a console and
// never elsewhere; at most two queries are made per argument, and none for one that did not arrive exactly.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "tests/fakes/expected_banner.h"
#include "tests/fakes/fake_console.h"
#include "tests/fakes/fake_sockets.h"
#include "tests/fakes/fake_stdout.h"
#include "tests/fuzz/unescape.h"
#include "text/escape.h"

namespace {

constexpr char kSeparator[] = "===========================";

Ipv4Address ConsumeAddress(FuzzedDataProvider& input) {
  Ipv4Address address{};
  for (auto& byte : address) byte = input.ConsumeIntegral<std::uint8_t>();
  return address;
}

std::string ProgramName() { return "twoway"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  TheFakeStdout() = FakeStdout{};
  TheFakeStdout().console = input.ConsumeBool();
  TheFakeConsole() = FakeConsole{};
  TheFakeConsole().attribute = input.ConsumeIntegral<std::uint16_t>();
  FakeResolver& resolver = TheFakeResolver();
  ResetFakeResolver();
  resolver.start_fails = input.ConsumeIntegral<std::uint8_t>() == 0;

  std::vector<std::string> arguments(input.ConsumeIntegralInRange<std::size_t>(0, 6));
  for (std::string& argument : arguments) argument = input.ConsumeRandomLengthString(40);
  // Now and then a word that did not arrive exactly (Windows): never looked up, and given as it is shown,
  // escaped already, as the Windows entry gives it.
  std::vector<std::string> shown(arguments.size());
  std::vector<Argument> words;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const bool exact = input.ConsumeIntegral<std::uint8_t>() != 0;
    if (!exact) shown[i] = EscapeAnswerText(arguments[i]);
    words.push_back(Argument{exact ? std::string_view(arguments[i]) : std::string_view(shown[i]), exact});
  }
  // Answers for the arguments and for names and addresses of the fuzzer's choosing.
  while (input.remaining_bytes() > 0) {
    const bool for_argument = !arguments.empty() && input.ConsumeBool();
    const std::string name =
        for_argument ? arguments[input.ConsumeIntegralInRange<std::size_t>(0, arguments.size() - 1)]
                     : input.ConsumeRandomLengthString(40);
    const Ipv4Address address = ConsumeAddress(input);
    resolver.address_of_name[name] = address;
    resolver.name_of_address[address] = input.ConsumeRandomLengthString(40);
  }

  if (RunDriver(words, ProgramName) != 0) std::abort();

  if (TheFakeConsole().applied.size() != (TheFakeStdout().console ? 2u : 0u)) std::abort();
  const std::string text = WrittenText();
  if (text.compare(0, kBanner.size(), kBanner) != 0) std::abort();
  if (arguments.empty()) return 0;
  const std::string answers = text.substr(kBanner.size());

  std::size_t line_count = 0;
  std::size_t start = 0;
  for (std::size_t end = answers.find('\n'); end != std::string::npos; end = answers.find('\n', start)) {
    const std::string line = answers.substr(start, end - start);
    for (const char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 32 || byte == 127) std::abort();
    }
    const std::size_t block = line_count / 3;
    if (line_count % 3 == 2) {
      if (line != kSeparator) std::abort();
    } else {
      // One raw '=', between the query and the answer.
      const std::size_t join = line.find('=');
      if (join == std::string::npos || line.find('=', join + 1) != std::string::npos) std::abort();
      const std::optional<std::string> query = Unescape(line.substr(0, join));
      if (!query || !Unescape(line.substr(join + 1))) std::abort();
      if (line_count % 3 == 0 && *query != arguments[block]) std::abort();
    }
    ++line_count;
    start = end + 1;
  }
  if (start != answers.size() || line_count != 3 * arguments.size()) std::abort();

  std::size_t queries = 0;
  for (const std::string& call : resolver.calls) queries += call != "start";
  std::size_t exact = 0;
  for (const Argument& word : words) exact += word.exact ? 1 : 0;
  if (queries > 2 * exact) std::abort();
  return 0;
}

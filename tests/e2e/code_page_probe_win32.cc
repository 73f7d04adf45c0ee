// Prints a code page's table as twoway builds it (WindowsCodePage), for the Wine tests to hold against
// other decoders:
//
//   code_page_probe.exe ID
//
// One line per byte: "single BYTE UNIT" (hexadecimal), then for a double-byte code page one line per lead
// byte: "row LEAD" and the 256 units of its pairs, 0 where the pair is no character.
#include <cstdio>
#include <cstdlib>

#include "text/code_page_win32.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const CodePage code_page = WindowsCodePage(static_cast<unsigned>(std::atoi(argv[1])));
  std::printf("utf8 %d\n", code_page.utf8 ? 1 : 0);
  for (unsigned byte = 0; byte < 256; ++byte) {
    std::printf("single %02x %04x%s\n", byte, static_cast<unsigned>(code_page.single[byte]),
                code_page.lead_byte[byte] ? " lead" : "");
  }
  if (code_page.pairs.empty()) return 0;
  for (unsigned lead = 0; lead < 256; ++lead) {
    if (!code_page.lead_byte[lead]) continue;
    std::printf("row %02x", lead);
    for (unsigned trail = 0; trail < 256; ++trail) {
      std::printf(" %04x", static_cast<unsigned>(code_page.pairs[lead * 256 + trail]));
    }
    std::printf("\n");
  }
  return 0;
}

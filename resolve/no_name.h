// How the C library's resolver says that an address has no name. glibc, Winsock and the BSDs give no
// entry; musl gives an entry whose name is the address's own dotted text. Which resolver this build asks
// is chosen once, in CMakeLists.txt (TWOWAY_RESOLVER_NAMES_WITH_ADDRESS, handed to the resolver's file):
// the habit of one is never applied to another, where such an answer is a real name (a hosts line
// "192.0.2.1 192.0.2.1", a PTR record naming "192.0.2.72.").
#pragma once

#include <string_view>

// Whether `name`, the resolver's answer for the address whose dotted text is `dotted`, means "no name":
// only where the resolver `names_with_address`, and the name is that text.
constexpr bool IsNoNameAnswer(std::string_view name, std::string_view dotted, bool names_with_address) {
  return names_with_address && name == dotted;
}

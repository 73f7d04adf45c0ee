// How the C library's resolver says that an address has no name. glibc and Winsock give no entry;
// musl gives an entry whose name is the address's own dotted text. One file per resolver behind this
// header, chosen in CMakeLists.txt: the habit of one is never applied to another, where such an answer
// is a real name (a hosts line "192.0.2.1 192.0.2.1", a PTR record naming "192.0.2.72.").
#pragma once

#include <string_view>

// Whether `name`, the resolver's answer for the address whose dotted text is `dotted`, means "no name".
bool IsNoNameAnswer(std::string_view name, std::string_view dotted);

// glibc, Winsock and the BSD and macOS C libraries: an address without a name has no entry, so every
// name they give is one.
#include "resolve/no_name.h"

bool IsNoNameAnswer(std::string_view /*name*/, std::string_view /*dotted*/) { return false; }

// musl: getnameinfo, behind its gethostbyaddr, answers an address it has no name for with the address
// written as text (NI_NAMEREQD is not asked), and gethostbyaddr hands that on as the host's name.
#include "resolve/no_name.h"

bool IsNoNameAnswer(std::string_view name, std::string_view dotted) { return name == dotted; }

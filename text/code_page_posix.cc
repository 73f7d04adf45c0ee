#include "text/code_page.h"

// POSIX texts are bytes; the UTF-8 rule cuts them.
const CodePage* SystemCodePage() { return nullptr; }

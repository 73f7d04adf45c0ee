// Windows only: a code page as Windows decodes it, for the system's own (SystemCodePage) and for the
// tests that hold it against the system's decoder.
#pragma once

#include "text/code_page.h"

CodePage WindowsCodePage(unsigned id);

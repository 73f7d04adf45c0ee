// A C library whose reverse lookup says "try again" itself (glibc, the BSDs, macOS): its "no name" is
// an answer.
#include "resolve/host_calls.h"

bool NoNameWasTryAgain(const unsigned char* /*address*/) { return false; }

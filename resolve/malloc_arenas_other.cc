// A C library without glibc's per-thread malloc arenas (musl, the BSDs, macOS): nothing to share.
#include "resolve/threads.h"

void ShareOneMallocArena() {}

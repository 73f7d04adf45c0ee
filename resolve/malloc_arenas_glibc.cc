// glibc gives a thread that allocates a malloc arena of its own, reserving 64 MiB of address space for
// it (and up to eight arenas a processor). Under a limit on the address space that reserve would take
// the room of the workers' stacks, and of the run's own memory; one arena for every thread takes none.
#include <malloc.h>

#include "resolve/threads.h"

void ShareOneMallocArena() { static_cast<void>(mallopt(M_ARENA_MAX, 1)); }

// What looking ahead needs of the platform's threads: a lock with a wake-up, a thread started with a
// small stack, and how many lookups the process can have in flight. POSIX threads in threads_posix.cc;
// Windows' own calls in threads_win32.cc, so that the .exe needs no threading DLL of the compiler's.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

// A lock.
struct Lock;
Lock* NewLock();
void FreeLock(Lock* lock);
void Acquire(Lock& lock);
void Release(Lock& lock);

// A wake-up that threads wait for under a lock (a condition variable). Each kind of waiting has its own,
// so that an event wakes only a thread that waits for it.
struct WakeUp;
WakeUp* NewWakeUp();
void FreeWakeUp(WakeUp* wake_up);
// Releases `lock` while it waits for `wake_up`, and holds it again when it returns (which it may do
// without a wake-up: the caller checks what it waits for again).
void WaitForWakeUp(WakeUp& wake_up, Lock& lock);
// Wakes one of the threads waiting for `wake_up`, or all of them.
void WakeOne(WakeUp& wake_up);
void WakeAll(WakeUp& wake_up);

// A thread started by StartThread.
struct Thread;

// Starts `run(argument)` on a thread of its own with a stack of `stack_size` bytes; none when the system
// will not start one (no memory for its stack, a limit on threads).
Thread* StartThread(void (*run)(void*), void* argument, std::size_t stack_size);

// Waits until `thread` has ended, the C library's own end of it included (glibc frees a thread's resolver
// state then), and frees it.
void JoinThread(Thread* thread);

// Lets `thread` go: nobody will wait for it, and it ends by itself or with the process.
void DetachThread(Thread* thread);

// At most how many workers, each with a stack of `stack_size`, the system's limits leave room for: each
// lookup holds a socket and, for the hosts file, a second descriptor; and under a limit on the address
// space, the stacks, the C library's per-thread memory and the run's own must all fit in what is left.
std::size_t WorkersTheSystemAllows(std::size_t stack_size);

// Makes every thread allocate from one malloc arena, where the C library would give each its own
// (glibc: malloc_arenas_glibc.cc; elsewhere nothing to do, malloc_arenas_other.cc).
void ShareOneMallocArena();

// A reading of the calling thread's clocks, from which WaitedAtLeast tells whether, between two readings,
// the thread waited for something (a reply from a name server) rather than running or being put aside
// for other work on a busy machine. A lookup that took long without waiting was slowed by the machine's
// load, not by a far name server. What the numbers are is the platform's.
struct WaitReading {
  std::int64_t elapsed_ns = 0;  // a monotonic clock
  std::int64_t other_ns = 0;    // the platform's second clock
  bool known = false;
  bool counts_waits = false;  // other_ns is a count of the process's waits, not a time
};
WaitReading ReadWaitClocks();
bool WaitedAtLeast(const WaitReading& before, const WaitReading& after, std::chrono::nanoseconds at_least);

// Windows' own threads, locks and condition variables (Vista and later): the mingw runtime's threads
// would bring a DLL of their own.
#include <windows.h>

#include <chrono>
#include <cstdint>

#include "resolve/thread_start.h"
#include "resolve/threads.h"

// One definition per platform, never both in one build.
// cppcheck-suppress ctuOneDefinitionRuleViolation
struct Lock {
  SRWLOCK lock = SRWLOCK_INIT;
};

Lock* NewLock() { return new Lock; }
void FreeLock(Lock* lock) { delete lock; }
void Acquire(Lock& lock) { AcquireSRWLockExclusive(&lock.lock); }
void Release(Lock& lock) { ReleaseSRWLockExclusive(&lock.lock); }

// One definition per platform, never both in one build.
// cppcheck-suppress ctuOneDefinitionRuleViolation
struct WakeUp {
  CONDITION_VARIABLE condition = CONDITION_VARIABLE_INIT;
};

WakeUp* NewWakeUp() { return new WakeUp; }
void FreeWakeUp(WakeUp* wake_up) { delete wake_up; }
void WaitForWakeUp(WakeUp& wake_up, Lock& lock) {
  SleepConditionVariableSRW(&wake_up.condition, &lock.lock, INFINITE, 0);
}
void WakeOne(WakeUp& wake_up) { WakeConditionVariable(&wake_up.condition); }
void WakeAll(WakeUp& wake_up) { WakeAllConditionVariable(&wake_up.condition); }

namespace {

DWORD WINAPI RunThread(void* start) {
  RunThreadStart(start);
  return 0;
}

}  // namespace

// One definition per platform, never both in one build.
// cppcheck-suppress ctuOneDefinitionRuleViolation
struct Thread {
  HANDLE handle;
};

Thread* StartThread(void (*run)(void*), void* argument, std::size_t stack_size) {
  auto* start = new ThreadStart{run, argument};
  // The size reserved for the stack, not the size committed at once.
  HANDLE handle =
      CreateThread(nullptr, stack_size, RunThread, start, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (handle == nullptr) {
    delete start;
    return nullptr;
  }
  return new Thread{handle};
}

void JoinThread(Thread* thread) {
  WaitForSingleObject(thread->handle, INFINITE);
  CloseHandle(thread->handle);
  delete thread;
}

void DetachThread(Thread* thread) {
  CloseHandle(thread->handle);
  delete thread;
}

// Winsock has no small limit of its own on sockets, and a thread whose stack cannot be reserved is not
// started (StartThread says so).
std::size_t WorkersTheSystemAllows(std::size_t /*stack_size*/) { return SIZE_MAX; }

namespace {

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Windows keeps no time a thread waited for a processor. What it keeps is the processors' idle time
// (GetSystemTimes, all processors summed, in 100 ns): a lookup that was slow while processors stood idle
// did not wait for a processor, it waited for an answer. On a machine so busy that no processor is ever
// idle, a far name server is not told from the load either, and the lookups go one at a time.
WaitReading ReadWaitClocks() {
  WaitReading reading;
  reading.elapsed_ns = Now();
  FILETIME idle;
  FILETIME kernel;
  FILETIME user;
  if (GetSystemTimes(&idle, &kernel, &user) != 0) {
    const std::uint64_t ticks = (static_cast<std::uint64_t>(idle.dwHighDateTime) << 32) | idle.dwLowDateTime;
    reading.other_ns = static_cast<std::int64_t>(ticks * 100);
    reading.known = true;
  }
  return reading;
}

// Slow, and for at least a quarter of that time a processor stood idle (a busy machine's other work
// leaves some; six programs that never wait leave none).
bool WaitedAtLeast(const WaitReading& before, const WaitReading& after, std::chrono::nanoseconds at_least) {
  if (!before.known || !after.known) return false;
  const std::int64_t elapsed = after.elapsed_ns - before.elapsed_ns;
  return elapsed >= at_least.count() && (after.other_ns - before.other_ns) * 4 >= elapsed;
}

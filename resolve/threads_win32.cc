// Windows' own threads, locks and condition variables (Vista and later): the mingw runtime's threads
// would bring a DLL of their own.
#include <windows.h>

#include <cstdint>

#include "resolve/thread_start.h"
#include "resolve/threads.h"

// One definition per platform, never both in one build.
// cppcheck-suppress ctuOneDefinitionRuleViolation
struct LockWithWakeUp {
  SRWLOCK lock = SRWLOCK_INIT;
  CONDITION_VARIABLE wake_up = CONDITION_VARIABLE_INIT;
};

LockWithWakeUp* NewLockWithWakeUp() { return new LockWithWakeUp; }
void FreeLockWithWakeUp(LockWithWakeUp* lock) { delete lock; }
void Acquire(LockWithWakeUp& lock) { AcquireSRWLockExclusive(&lock.lock); }
void Release(LockWithWakeUp& lock) { ReleaseSRWLockExclusive(&lock.lock); }
void WaitForWakeUp(LockWithWakeUp& lock) {
  SleepConditionVariableSRW(&lock.wake_up, &lock.lock, INFINITE, 0);
}
void WakeAll(LockWithWakeUp& lock) { WakeAllConditionVariable(&lock.wake_up); }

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

// Windows keeps no count of a process's waits that is cheap to read: time alone decides.
std::uint64_t TimesTheProcessWaited() {
  static std::uint64_t calls = 0;
  return ++calls;
}

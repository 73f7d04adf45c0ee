// Windows' own threads, locks and condition variables (Vista and later): the mingw runtime's threads
// would bring a DLL of their own.
#include <windows.h>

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

// Windows keeps no count of a process's waits that is cheap to read: time alone decides.
std::uint64_t TimesTheProcessWaited() {
  static std::uint64_t calls = 0;
  return ++calls;
}

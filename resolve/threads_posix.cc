#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "resolve/threads.h"

struct LockWithWakeUp {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t wake_up = PTHREAD_COND_INITIALIZER;
};

LockWithWakeUp* NewLockWithWakeUp() { return new LockWithWakeUp; }
void FreeLockWithWakeUp(LockWithWakeUp* lock) { delete lock; }
void Acquire(LockWithWakeUp& lock) { pthread_mutex_lock(&lock.mutex); }
void Release(LockWithWakeUp& lock) { pthread_mutex_unlock(&lock.mutex); }
void WaitForWakeUp(LockWithWakeUp& lock) { pthread_cond_wait(&lock.wake_up, &lock.mutex); }
void WakeAll(LockWithWakeUp& lock) { pthread_cond_broadcast(&lock.wake_up); }

namespace {

struct ThreadStart {
  void (*run)(void*);
  void* argument;
};

void* RunThread(void* start) {
  const ThreadStart what = *static_cast<ThreadStart*>(start);
  delete static_cast<ThreadStart*>(start);
  what.run(what.argument);
  return nullptr;
}

}  // namespace

bool StartThread(void (*run)(void*), void* argument, std::size_t stack_size) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  // Below the system's least the call would fail: the least is what the thread then gets.
  pthread_attr_setstacksize(&attributes, std::max(stack_size, static_cast<std::size_t>(PTHREAD_STACK_MIN)));
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  auto* start = new ThreadStart{run, argument};
  pthread_t thread;
  const bool started = pthread_create(&thread, &attributes, RunThread, start) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) delete start;
  return started;
}

std::size_t LookupsTheSystemAllows() {
  rlimit descriptors{};
  if (getrlimit(RLIMIT_NOFILE, &descriptors) != 0 || descriptors.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  // Two descriptors a lookup, and some left for the process itself.
  const auto limit = static_cast<std::size_t>(descriptors.rlim_cur);
  return limit > 32 ? (limit - 32) / 2 : 1;
}

std::uint64_t TimesThisThreadWaited() {
  rusage usage{};
  if (getrusage(RUSAGE_THREAD, &usage) != 0) return 0;
  return static_cast<std::uint64_t>(usage.ru_nvcsw);
}

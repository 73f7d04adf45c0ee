#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "resolve/thread_start.h"
#include "resolve/threads.h"

// One definition per platform, never both in one build.
// cppcheck-suppress ctuOneDefinitionRuleViolation
struct Lock {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
};

Lock* NewLock() { return new Lock; }
void FreeLock(Lock* lock) { delete lock; }
void Acquire(Lock& lock) { pthread_mutex_lock(&lock.mutex); }
void Release(Lock& lock) { pthread_mutex_unlock(&lock.mutex); }

// One definition per platform, never both in one build.
// cppcheck-suppress ctuOneDefinitionRuleViolation
struct WakeUp {
  pthread_cond_t condition = PTHREAD_COND_INITIALIZER;
};

WakeUp* NewWakeUp() { return new WakeUp; }
void FreeWakeUp(WakeUp* wake_up) { delete wake_up; }
void WaitForWakeUp(WakeUp& wake_up, Lock& lock) { pthread_cond_wait(&wake_up.condition, &lock.mutex); }
void WakeOne(WakeUp& wake_up) { pthread_cond_signal(&wake_up.condition); }
void WakeAll(WakeUp& wake_up) { pthread_cond_broadcast(&wake_up.condition); }

namespace {

void* RunThread(void* start) {
  RunThreadStart(start);
  return nullptr;
}

}  // namespace

// One definition per platform, never both in one build.
// cppcheck-suppress ctuOneDefinitionRuleViolation
struct Thread {
  pthread_t thread;
};

Thread* StartThread(void (*run)(void*), void* argument, std::size_t stack_size) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return nullptr;
  // Below the system's least the call would fail: the least is what the thread then gets.
  pthread_attr_setstacksize(&attributes, std::max(stack_size, static_cast<std::size_t>(PTHREAD_STACK_MIN)));
  auto* start = new ThreadStart{run, argument};
  auto* thread = new Thread{};
  const bool started = pthread_create(&thread->thread, &attributes, RunThread, start) == 0;
  pthread_attr_destroy(&attributes);
  if (started) return thread;
  delete start;
  delete thread;
  return nullptr;
}

void JoinThread(Thread* thread) {
  pthread_join(thread->thread, nullptr);
  delete thread;
}

void DetachThread(Thread* thread) {
  pthread_detach(thread->thread);
  delete thread;
}

namespace {

// The first numbers of the one-line file at `path` (Linux's /proc), or none where the system does not
// say.
template <std::size_t Count>
std::optional<std::array<unsigned long long, Count>> LeadingNumbers(const char* path) {
  FILE* file = std::fopen(path, "r");
  if (file == nullptr) return std::nullopt;
  char line[128] = {};
  const bool read = std::fgets(line, sizeof line, file) != nullptr;
  static_cast<void>(std::fclose(file));
  if (!read) return std::nullopt;
  std::array<unsigned long long, Count> numbers{};
  const char* at = line;
  for (unsigned long long& number : numbers) {
    char* end = nullptr;
    number = std::strtoull(at, &end, 10);
    if (end == at) return std::nullopt;
    at = end;
  }
  return numbers;
}

// The process's address space in use, or none where the system does not say.
std::optional<std::size_t> AddressSpaceInUse() {
  const auto pages = LeadingNumbers<1>("/proc/self/statm");
  if (!pages) return std::nullopt;
  return static_cast<std::size_t>((*pages)[0]) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// How many of the descriptors below `limit` are open now (a small limit only: each is one call).
std::size_t DescriptorsOpen(std::size_t limit) {
  std::size_t open = 0;
  for (std::size_t descriptor = 0; descriptor < limit; ++descriptor) {
    if (fcntl(static_cast<int>(descriptor), F_GETFD) != -1) ++open;
  }
  return open;
}

}  // namespace

std::size_t WorkersTheSystemAllows(std::size_t stack_size) {
  std::size_t workers = SIZE_MAX;
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < 4096) {
    // A lookup holds at most two descriptors at once: its socket (UDP, or TCP for a long answer) and
    // the hosts file, read before it; and the caller's own lookup as many. Those open now (standard
    // input, output and error, a shell's leftovers) are counted, not guessed.
    const auto descriptors = static_cast<std::size_t>(limit.rlim_cur);
    const std::size_t used = DescriptorsOpen(descriptors) + 2;
    workers = descriptors > used ? (descriptors - used) / 2 : 0;
  }
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    // Under the limit every thread allocates from the one arena (glibc would reserve 64 MiB for each
    // thread's own), and room is kept for the run's own memory and the C library's (a resolver's
    // buffers, a name-service module loaded by the first lookup); then a stack and its guard,
    // descriptors and thread-local storage for each worker. Where the use cannot be read, nothing is
    // risked.
    ShareOneMallocArena();
    constexpr std::size_t kKept = std::size_t{8} << 20;
    const std::size_t per_worker = stack_size + (std::size_t{64} << 10);
    const std::optional<std::size_t> used = AddressSpaceInUse();
    const auto allowed = static_cast<std::size_t>(limit.rlim_cur);
    const std::size_t room = used && allowed > *used + kKept ? allowed - *used - kKept : 0;
    workers = std::min(workers, room / per_worker);
  }
  return workers;
}

namespace {

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The time the calling thread ran (its CPU clock) and the time it waited for a processor (Linux's
// /proc/thread-self/schedstat), in nanoseconds: what is left of the time that passed is time it slept,
// waited for something. None where the system does not say. (schedstat's own figure of the time it ran
// is brought up to date only at the scheduler's next tick, and would make a busy thread look asleep.)
std::optional<std::int64_t> RunningOrRunnable() {
  const auto times = LeadingNumbers<2>("/proc/thread-self/schedstat");
  timespec ran{};
  if (!times || clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ran) != 0) return std::nullopt;
  return static_cast<std::int64_t>(ran.tv_sec) * 1000000000 + ran.tv_nsec +
         static_cast<std::int64_t>((*times)[1]);
}

}  // namespace

WaitReading ReadWaitClocks() {
  WaitReading reading;
  reading.elapsed_ns = Now();
  if (const std::optional<std::int64_t> busy = RunningOrRunnable()) {
    reading.other_ns = *busy;
    reading.known = true;
    return reading;
  }
  // Elsewhere (the BSDs): the process's count of its voluntary context switches, asked while the run
  // is one thread. A busy machine can fool that now and then; the window stands down again.
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0) {
    reading.other_ns = static_cast<std::int64_t>(usage.ru_nvcsw);
    reading.known = true;
    reading.counts_waits = true;
  }
  return reading;
}

bool WaitedAtLeast(const WaitReading& before, const WaitReading& after, std::chrono::nanoseconds at_least) {
  if (!before.known || !after.known) return false;
  if (before.counts_waits || after.counts_waits) {
    return after.elapsed_ns - before.elapsed_ns >= at_least.count() && after.other_ns != before.other_ns;
  }
  const std::int64_t slept = (after.elapsed_ns - before.elapsed_ns) - (after.other_ns - before.other_ns);
  return slept >= at_least.count();
}

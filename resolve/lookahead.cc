#include "resolve/lookahead.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "resolve/sockets.h"
#include "resolve/threads.h"

namespace {

thread_local bool t_in_look_ahead = false;

// One argument's place in the window: the argument at `index` sits in slot index % window size.
struct Slot {
  bool first_known = false;
  bool second_known = false;
  bool out_of_memory = false;
  std::string first;
  std::string second;
};

}  // namespace

// Owned by the run and by every worker: the last of them to let go frees it, so a worker abandoned by a
// run that ended early never finds it gone.
struct LookAhead : std::enable_shared_from_this<LookAhead> {
  LookAhead() = default;
  ~LookAhead() { FreeLockWithWakeUp(lock); }
  LookAhead(const LookAhead&) = delete;
  LookAhead& operator=(const LookAhead&) = delete;

  std::size_t count = 0;
  Road road;
  // The caller's alone: how many workers it started, and the first argument they look up; those before
  // it the caller asks itself.
  std::size_t workers_started = 0;
  std::vector<Thread*> workers;
  std::size_t first_ahead = 0;
  // Shared with the workers, under `lock`.
  LockWithWakeUp* lock = NewLockWithWakeUp();
  bool stopping = false;
  std::size_t next_to_ask = 0;   // the first argument no worker has taken
  std::size_t next_to_take = 0;  // the first argument the caller has not finished: the window's start
  std::vector<Slot> window;
};

namespace {

class Held {
 public:
  explicit Held(LockWithWakeUp& lock) : lock_(lock) { Acquire(lock_); }
  ~Held() { Release(lock_); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

 private:
  LockWithWakeUp& lock_;
};

Slot& SlotOf(LookAhead& ahead, std::size_t index) { return ahead.window[index % ahead.window.size()]; }

// One lookup of a worker's: memory that runs out in it is noted for the caller, not thrown on.
template <typename Lookup>
std::string Guarded(Lookup lookup, bool& out_of_memory) {
  try {
    return lookup();
  } catch (const std::bad_alloc&) {
    out_of_memory = true;
    return {};
  }
}

// A worker: takes the next argument the window holds, asks its two lookups and hands each answer over
// as soon as it has it, until every argument is taken or the run stops.
void Work(void* shared) {
  // The worker's own reference: the look-ahead outlives a run that ended without waiting for it.
  const std::unique_ptr<std::shared_ptr<LookAhead>> owner(static_cast<std::shared_ptr<LookAhead>*>(shared));
  LookAhead& ahead = **owner;
  t_in_look_ahead = true;
  Held held(*ahead.lock);
  for (;;) {
    while (!ahead.stopping && ahead.next_to_ask < ahead.count &&
           ahead.next_to_ask >= ahead.next_to_take + ahead.window.size()) {
      WaitForWakeUp(*ahead.lock);
    }
    if (ahead.stopping || ahead.next_to_ask >= ahead.count) return;
    const std::size_t index = ahead.next_to_ask++;
    Slot& slot = SlotOf(ahead, index);
    bool out_of_memory = false;
    Release(*ahead.lock);
    std::string first = Guarded([&] { return ahead.road.first(index); }, out_of_memory);
    Acquire(*ahead.lock);
    slot.first = std::move(first);
    slot.first_known = true;
    slot.out_of_memory = out_of_memory;
    WakeAll(*ahead.lock);
    std::string second;
    if (!out_of_memory && !ahead.stopping) {
      // Read without the lock, and not copied (a copy could find no memory outside the guard): until this
      // worker says the second answer is known, the caller only reads the slot too.
      const std::string& first_answer = slot.first;
      Release(*ahead.lock);
      second = Guarded([&] { return ahead.road.second(index, first_answer); }, out_of_memory);
      Acquire(*ahead.lock);
    }
    slot.second = std::move(second);
    slot.second_known = true;
    slot.out_of_memory = out_of_memory;
    WakeAll(*ahead.lock);
  }
}

// Starts the workers for the arguments from `first` on. A thread the system will not start is no
// failure: with none at all, the caller goes on asking one argument at a time.
void StartWorkers(LookAhead& ahead, std::size_t first) {
  const std::size_t wanted =
      std::min({kLookAheadWindow, WorkersTheSystemAllows(kWorkerStackSize), ahead.count - first});
  if (wanted < 2 || !LookupsMayOverlap()) return;
  ahead.window.resize(wanted);
  ahead.next_to_ask = first;
  ahead.next_to_take = first;
  ahead.first_ahead = first;
  for (std::size_t i = 0; i < wanted; ++i) {
    auto* owner = new std::shared_ptr<LookAhead>(ahead.shared_from_this());
    Thread* worker = StartThread(Work, owner, kWorkerStackSize);
    if (worker == nullptr) {
      delete owner;
      break;
    }
    ahead.workers.push_back(worker);
    ++ahead.workers_started;
  }
}

bool LooksAhead(const LookAhead& ahead, std::size_t index) {
  return ahead.workers_started > 0 && index >= ahead.first_ahead;
}

// A lookup the caller asks itself. One that took long, waiting for an answer (not put aside by a busy
// machine: the process's count of its waits grew during the lookup itself), starts the workers for the
// arguments after it. The count is asked only where workers could still start.
template <typename Lookup>
std::string AskNow(LookAhead& ahead, std::size_t index, Lookup lookup) {
  const bool may_start = ahead.workers_started == 0 && index + 2 < ahead.count;
  const std::uint64_t waits = may_start ? TimesTheProcessWaited() : 0;
  const auto started = std::chrono::steady_clock::now();
  std::string answer = lookup();
  if (may_start && std::chrono::steady_clock::now() - started > kSlowLookup &&
      TimesTheProcessWaited() != waits) {
    StartWorkers(ahead, index + 1);
  }
  return answer;
}

}  // namespace

std::shared_ptr<LookAhead> NewLookAhead(std::size_t count, Road road) {
  auto ahead = std::make_shared<LookAhead>();
  ahead->count = count;
  ahead->road = std::move(road);
  return ahead;
}

std::string FirstAnswerOf(LookAhead& ahead, std::size_t index) {
  if (!LooksAhead(ahead, index)) return AskNow(ahead, index, [&] { return ahead.road.first(index); });
  std::string first;
  bool out_of_memory = false;
  {
    Held held(*ahead.lock);
    const Slot& slot = SlotOf(ahead, index);
    while (!slot.first_known) WaitForWakeUp(*ahead.lock);
    first = slot.first;
    out_of_memory = slot.out_of_memory;
  }
  if (out_of_memory) FailForLackOfMemory();
  return first;
}

std::string SecondAnswerOf(LookAhead& ahead, std::size_t index, const std::string& first_answer) {
  if (!LooksAhead(ahead, index)) {
    return AskNow(ahead, index, [&] { return ahead.road.second(index, first_answer); });
  }
  Slot taken;
  {
    Held held(*ahead.lock);
    Slot& slot = SlotOf(ahead, index);
    while (!slot.second_known) WaitForWakeUp(*ahead.lock);
    taken = std::move(slot);
    slot = Slot{};
    // The slot is free: the window moves on by one.
    ahead.next_to_take = index + 1;
    WakeAll(*ahead.lock);
  }
  if (taken.out_of_memory) FailForLackOfMemory();
  return std::move(taken.second);
}

void FinishLookingAhead(LookAhead& ahead) {
  // Every argument is taken: the workers are ending, or have ended.
  for (Thread* worker : ahead.workers) JoinThread(worker);
  ahead.workers.clear();
}

void StopLookingAhead(LookAhead& ahead) {
  if (ahead.workers_started == 0) return;
  {
    Held held(*ahead.lock);
    ahead.stopping = true;
    WakeAll(*ahead.lock);
  }
  // Abandoned: a lookup in flight is not waited for.
  for (Thread* worker : ahead.workers) DetachThread(worker);
  ahead.workers.clear();
}

bool InLookAhead() { return t_in_look_ahead; }

std::size_t WorkersStarted(const LookAhead& ahead) { return ahead.workers_started; }

#include "resolve/lookahead.h"

#include <algorithm>
#include <deque>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "resolve/sockets.h"
#include "resolve/threads.h"

// ---- The policy. ----

Window AfterAnswer(Window window) {
  window.size += window.size < window.threshold ? 1.0 : 1.0 / window.size;
  window.size = std::min(window.size, window.ceiling);
  return window;
}

Window AfterTryAgain(Window window, std::size_t level, std::uint64_t asked, std::uint64_t asked_so_far) {
  if (asked <= window.fell_at) return window;
  window.fell_at = asked_so_far;
  // Halved, from what was in flight when the path said no, as TCP does (nmap's resolver takes 0.7).
  // Behind a forwarder that takes 30 the window then saws between about 20 and 30 (bench/window.svg),
  // every line right; a gentler fall was not measured.
  window.size = std::max(1.0, std::min(window.size, static_cast<double>(level)) / 2);
  window.threshold = std::max(2.0, window.size);
  return window;
}

TryAgain JudgeTryAgain(std::size_t peak, bool silent, int tries) {
  if (peak <= 1 || silent) return TryAgain::kFinal;
  return tries < kTriesSideBySide ? TryAgain::kAskAgain : TryAgain::kAskAlone;
}

bool MayAsk(const Window& window, std::size_t in_flight) {
  return static_cast<double>(in_flight) + 1 <= std::max(1.0, window.size);
}

// ---- The state: one struct, all of it under the lock. ----

namespace {

thread_local bool t_in_look_ahead = false;

// Where one answer stands.
enum class Known { kNot, kYes, kAskAlone };

// One argument's place in the ring: the argument at `index` sits in slot index % kWindowCeiling.
struct Slot {
  Known first_known = Known::kNot;
  Known second_known = Known::kNot;
  bool out_of_memory = false;
  std::string first;
  std::string second;
};

// One lookup to ask: an argument's first, or its second; and how often it has been asked.
struct Task {
  std::size_t index;
  bool second;
  int tries = 0;
};

}  // namespace

// Owned by the run and by every worker: the last of them to let go frees it, so a worker abandoned by a
// run that ended early never finds it gone.
struct LookAhead : std::enable_shared_from_this<LookAhead> {
  LookAhead() = default;
  ~LookAhead() {
    FreeWakeUp(caller_wake_up);
    FreeWakeUp(worker_wake_up);
    FreeLock(lock);
  }
  LookAhead(const LookAhead&) = delete;
  LookAhead& operator=(const LookAhead&) = delete;

  std::size_t count = 0;
  Road road;
  // The caller's alone: whether workers were ever started, whether its next lookup is to be measured
  // (resolve/threads.h), and the threads to join.
  bool ever_ahead = false;
  std::size_t to_measure = 1;  // how many of the caller's next lookups are measured
  std::vector<Thread*> threads;

  Lock* lock = NewLock();
  WakeUp* caller_wake_up = NewWakeUp();  // the caller waits for its argument's answer, or for quiet
  WakeUp* worker_wake_up = NewWakeUp();  // an idle worker waits for room
  bool stopping = false;
  bool holding = false;  // the caller asks a lookup alone: no worker asks meanwhile
  // The arguments the workers look up: [first_ahead, end_ahead). Those outside the caller asks itself.
  // Once answers are near again, the look-ahead stands down: end_ahead becomes the first argument no
  // worker has taken, and the idle workers end (`stood_down` counts the times).
  std::size_t first_ahead = 0;
  std::size_t end_ahead = 0;
  std::size_t stood_down = 0;
  std::size_t fast_in_a_row = 0;
  Window window;
  std::size_t in_flight = 0;
  std::uint64_t asked = 0;  // lookups asked so far
  // Lookups a name server answered (not "try again"): those that took a round trip. One answered at once
  // (the hosts file, or the empty name, which asks nothing) says nothing of the path.
  std::uint64_t answered_from_afar = 0;
  std::size_t next_to_ask = 0;   // the first argument no worker has taken
  std::size_t next_to_take = 0;  // the first argument the caller has not finished: the ring's start
  // Lookups waiting to be asked before any new argument: those told "try again", and second lookups
  // that found no room.
  std::deque<Task> asked_again;
  std::vector<Slot> ring = std::vector<Slot>(kWindowCeiling);
  // Whom the caller waits for, while it waits.
  std::optional<Task> caller_waits_for;
  // Workers: those started, those waiting for room, and those woken or starting that have not yet looked
  // for their lookup: each of those is one lookup's room, promised.
  std::size_t workers = 0;
  std::size_t thread_ceiling = 0;
  std::size_t idle = 0;
  std::size_t woken = 0;
  std::size_t starting = 0;
  LookAheadCounts counts;
};

namespace {

class Held {
 public:
  explicit Held(Lock& lock) : lock_(lock) { Acquire(lock_); }
  ~Held() { Release(lock_); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

 private:
  Lock& lock_;
};

Slot& SlotOf(LookAhead& ahead, std::size_t index) { return ahead.ring[index % ahead.ring.size()]; }

bool HasRoom(const LookAhead& ahead, std::size_t promised) {
  return !ahead.holding && MayAsk(ahead.window, ahead.in_flight + promised);
}

// New arguments a worker may take: those the ring has room for.
std::size_t NewArgumentsReady(const LookAhead& ahead) {
  const std::size_t end = std::min(ahead.end_ahead, ahead.next_to_take + ahead.ring.size());
  return end > ahead.next_to_ask ? end - ahead.next_to_ask : 0;
}

bool NothingLeftToTake(const LookAhead& ahead) {
  return ahead.asked_again.empty() && ahead.next_to_ask >= ahead.end_ahead;
}

// The next lookup to ask, those asked again first; none when there is none the ring has room for.
std::optional<Task> TakeTask(LookAhead& ahead) {
  if (!ahead.asked_again.empty()) {
    const Task task = ahead.asked_again.front();
    ahead.asked_again.pop_front();
    return task;
  }
  if (NewArgumentsReady(ahead) == 0) return std::nullopt;
  return Task{ahead.next_to_ask++, false};
}

void Work(void* shared);

// One wake-up per event: where the window has room for a lookup more and a lookup is waiting to be
// asked, wakes one idle worker, or starts one where none is idle. The worker woken does the same once it
// has taken its lookup, so that room for several wakes them one after the other, and never more than
// the room.
void WakeOneIfRoom(LookAhead& ahead) {
  if (ahead.stopping) return;
  const std::size_t promised = ahead.woken + ahead.starting;
  const std::size_t waiting = ahead.asked_again.size() + NewArgumentsReady(ahead);
  if (waiting <= promised || !HasRoom(ahead, promised)) return;
  if (ahead.idle > 0) {
    --ahead.idle;
    ++ahead.woken;
    WakeOne(*ahead.worker_wake_up);
    return;
  }
  if (ahead.workers >= ahead.thread_ceiling) return;
  auto* owner = new std::shared_ptr<LookAhead>(ahead.shared_from_this());
  Thread* thread = StartThread(Work, owner, kWorkerStackSize);
  if (thread == nullptr) {
    // The system will start no more: those running carry on.
    delete owner;
    ahead.thread_ceiling = ahead.workers;
    return;
  }
  ahead.threads.push_back(thread);
  ++ahead.workers;
  ++ahead.starting;
  ahead.counts.workers = ahead.workers;
}

// Keeps where a lookup's answer stands in its argument's slot, and wakes the caller if it waits for
// just that.
void Keep(LookAhead& ahead, const Task& task, Known known, std::string answer, bool out_of_memory) {
  Slot& slot = SlotOf(ahead, task.index);
  (task.second ? slot.second : slot.first) = std::move(answer);
  (task.second ? slot.second_known : slot.first_known) = known;
  slot.out_of_memory = slot.out_of_memory || out_of_memory;
  const std::optional<Task>& waited = ahead.caller_waits_for;
  if (waited && waited->index == task.index && waited->second == task.second) WakeOne(*ahead.caller_wake_up);
}

// One lookup of a worker's, asked without the lock: memory that runs out in it is noted for the caller,
// not thrown on. The second lookup reads its argument's first answer without the lock and without a
// copy (a copy could find no memory outside the guard): until the second answer is kept, nobody writes
// the slot.
Answer Ask(LookAhead& ahead, const Task& task, bool& out_of_memory) {
  try {
    if (!task.second) return ahead.road.first(task.index);
    return ahead.road.second(task.index, SlotOf(ahead, task.index).first);
  } catch (const std::bad_alloc&) {
    out_of_memory = true;
    return {};
  }
}

// How a worker's lookup went, beside its answer.
struct Asked {
  std::uint64_t number;  // the run's how-manieth lookup
  std::size_t peak;      // the most that can have been in flight when its query reached the path
  bool silent;           // it waited out a time-out, and the path answered nobody meanwhile
};

// A worker's lookup has come back: its outcome is kept, or it is asked again; gives the lookup this
// worker asks next, its argument's second.
std::optional<Task> HandBack(LookAhead& ahead, Task task, Answer answer, bool out_of_memory,
                             const Asked& asked) {
  if (answer.try_again && !out_of_memory) {
    ++task.tries;
    switch (JudgeTryAgain(asked.peak, asked.silent, task.tries)) {
      case TryAgain::kAskAgain:
        ahead.window = AfterTryAgain(ahead.window, asked.peak, asked.number, ahead.asked);
        ahead.asked_again.push_back(task);
        ++ahead.counts.asked_again;
        return std::nullopt;
      case TryAgain::kAskAlone:
        // The caller asks it, and the argument's second lookup after it, when their turn comes.
        Keep(ahead, task, Known::kAskAlone, {}, false);
        if (!task.second) Keep(ahead, Task{task.index, true}, Known::kAskAlone, {}, false);
        return std::nullopt;
      case TryAgain::kFinal:
        break;
    }
  } else if (!out_of_memory) {
    ahead.window = AfterAnswer(ahead.window);
    ahead.counts.most_window =
        std::max(ahead.counts.most_window, static_cast<std::size_t>(ahead.window.size));
  }
  Keep(ahead, task, Known::kYes, std::move(answer.text), out_of_memory);
  if (task.second) return std::nullopt;
  // Nothing more is asked of an argument whose first lookup ran out of memory.
  if (out_of_memory) {
    Keep(ahead, Task{task.index, true}, Known::kYes, {}, true);
    return std::nullopt;
  }
  return Task{task.index, true};
}

// A run of answers near by (the hosts file, after a far name server): nobody gains from workers now, and
// the caller asks alone again until a lookup waits once more. No new argument is taken; what workers
// hold is finished; idle workers end.
void StandDown(LookAhead& ahead) {
  ahead.end_ahead = std::max(ahead.first_ahead, ahead.next_to_ask);
  ++ahead.stood_down;
  ++ahead.counts.stood_down;
  WakeAll(*ahead.worker_wake_up);
  // The caller may be waiting for an argument no worker will now take.
  WakeOne(*ahead.caller_wake_up);
}

// ---- The mechanism: a worker takes a lookup (those asked again first), asks it, hands it back. ----

void Work(void* shared) {
  // The worker's own reference: the look-ahead outlives a run that ended without waiting for it.
  const std::unique_ptr<std::shared_ptr<LookAhead>> owner(static_cast<std::shared_ptr<LookAhead>*>(shared));
  LookAhead& ahead = **owner;
  t_in_look_ahead = true;
  Held held(*ahead.lock);
  --ahead.starting;
  const std::size_t stood_down = ahead.stood_down;
  std::optional<Task> next;  // this worker's argument's second lookup, asked by the same worker
  for (;;) {
    if (ahead.stopping) break;
    if (next && !HasRoom(ahead, 0)) {
      // No room for the second lookup now: it waits first in line, for whichever worker has room.
      ahead.asked_again.push_front(*next);
      next.reset();
    }
    if (!next && HasRoom(ahead, 0)) next = TakeTask(ahead);
    if (!next) {
      if (NothingLeftToTake(ahead)) break;
      // Wait for room; the one who makes it hands this worker the wake-up (`woken`).
      ++ahead.idle;
      const auto waits = [&ahead, stood_down] {
        return ahead.woken == 0 && !ahead.stopping && ahead.stood_down == stood_down;
      };
      while (waits()) {
        WaitForWakeUp(*ahead.worker_wake_up, *ahead.lock);
        ++ahead.counts.wake_ups;
        // Woken, and nothing for it: room another took first, or a wake-up meant for no one.
        if (waits()) ++ahead.counts.idle_wake_ups;
      }
      if (ahead.woken == 0) {
        --ahead.idle;  // told to end, not woken for room
        break;
      }
      --ahead.woken;
      continue;
    }
    const Task task = *next;
    const std::size_t level = ++ahead.in_flight;
    const std::uint64_t asked = ++ahead.asked;
    const std::uint64_t answered_before = ahead.answered_from_afar;
    WakeOneIfRoom(ahead);

    Release(*ahead.lock);
    const auto started = std::chrono::steady_clock::now();
    bool out_of_memory = false;
    Answer answer = Ask(ahead, task, out_of_memory);
    const auto took = std::chrono::steady_clock::now() - started;
    Acquire(*ahead.lock);

    if (!answer.try_again && !out_of_memory && took > kSlowLookup) ++ahead.answered_from_afar;
    // Arguments answered near by in a row, judged by their first lookups: a second may be near where the
    // first was far (a far name's address in the hosts file), and a "try again" says nothing of where
    // the answers are.
    if (!task.second && !answer.try_again)
      ahead.fast_in_a_row = took > kSlowLookup ? 0 : ahead.fast_in_a_row + 1;
    if (ahead.fast_in_a_row >= kNearAgain && ahead.end_ahead > ahead.next_to_ask) StandDown(ahead);
    --ahead.in_flight;
    if (ahead.holding && ahead.in_flight == 0) WakeOne(*ahead.caller_wake_up);
    // Those asked after it may have reached the path first.
    const Asked facts{asked, level + static_cast<std::size_t>(ahead.asked - asked),
                      took >= kSilence && ahead.answered_from_afar == answered_before};
    next = HandBack(ahead, task, std::move(answer), out_of_memory, facts);
    WakeOneIfRoom(ahead);
  }
  --ahead.workers;
}
// Starts looking ahead from the argument `first` on. A thread the system will not start is no failure:
// with none at all, the caller goes on asking one argument at a time.
void StartLookingAhead(LookAhead& ahead, std::size_t first) {
  if (!LookupsMayOverlap()) return;
  Held held(*ahead.lock);
  if (ahead.workers == 0) {
    // Those of an earlier time ahead have ended: their threads are let go of now, not at the end.
    for (Thread* thread : ahead.threads) JoinThread(thread);
    ahead.threads.clear();
  }
  ahead.thread_ceiling = std::min(kWindowCeiling, WorkersTheSystemAllows(kWorkerStackSize));
  if (ahead.thread_ceiling == 0) return;
  ahead.first_ahead = first;
  ahead.end_ahead = ahead.count;
  ahead.next_to_ask = first;
  ahead.next_to_take = first;
  ahead.fast_in_a_row = 0;
  ahead.window.size = kFirstWindow;
  WakeOneIfRoom(ahead);
  if (ahead.workers > 0) {
    ahead.ever_ahead = true;
    ++ahead.counts.started;
  } else {
    ahead.end_ahead = first;
  }
}

// Whether a worker takes the argument at `index`, with the lock held.
bool LooksAhead(const LookAhead& ahead, std::size_t index) {
  return index >= ahead.first_ahead && index < ahead.end_ahead;
}

// The caller waits for one lookup of the argument at `index`, that alone.
Slot& WaitFor(LookAhead& ahead, const Task& task) {
  Slot& slot = SlotOf(ahead, task.index);
  ahead.caller_waits_for = task;
  while ((task.second ? slot.second_known : slot.first_known) == Known::kNot &&
         LooksAhead(ahead, task.index)) {
    WaitForWakeUp(*ahead.caller_wake_up, *ahead.lock);
    ++ahead.counts.wake_ups;
  }
  ahead.caller_waits_for.reset();
  return slot;
}

// The caller asks a lookup alone, as a run asking one lookup at a time would: no worker asks meanwhile,
// and those in flight are waited for first. Called with the lock held, which it lets go while it asks.
template <typename Lookup>
std::string AskAlone(LookAhead& ahead, Lookup lookup) {
  ahead.holding = true;
  while (ahead.in_flight > 0) {
    WaitForWakeUp(*ahead.caller_wake_up, *ahead.lock);
    ++ahead.counts.wake_ups;
  }
  Release(*ahead.lock);
  std::string answer;
  try {
    answer = lookup().text;
  } catch (...) {
    Acquire(*ahead.lock);
    ahead.holding = false;
    throw;
  }
  Acquire(*ahead.lock);
  ahead.holding = false;
  WakeOneIfRoom(ahead);
  return answer;
}

// A lookup the caller asks itself. Alone, its "try again" is final; where workers may be asking beside it
// (they start after an argument's first lookup, and finish what they hold after a stand-down), a "try
// again" is asked once more with nothing else in flight. Where workers could start, the
// caller's lookups after a slow one are looked at, up to kMeasured of them: their clocks are read before
// and after (resolve/threads.h), and the first that is slow decides: if it waited for its answer rather
// than for a processor, the workers start for the arguments after it. (The lookup right after a slow
// one may well be quick: a far name's address named in the hosts file.) The run's first lookup is
// measured so. A quick lookup that follows quick ones costs no system call for it; a single shot never.
constexpr std::size_t kMeasured = 4;

template <typename Lookup>
std::string AskNow(LookAhead& ahead, std::size_t index, Lookup lookup) {
  const bool may_start = index + 2 < ahead.count;
  const bool measured = may_start && ahead.to_measure > 0;
  const WaitReading before = measured ? ReadWaitClocks() : WaitReading{};
  // Workers may be asking beside this lookup only if they had started before it was asked: a lookup
  // that starts them was alone, and its "try again" is final.
  const bool beside_workers = ahead.ever_ahead;
  const auto started = std::chrono::steady_clock::now();
  const Answer answer = lookup();
  const bool slow = std::chrono::steady_clock::now() - started > kSlowLookup;
  if (measured) {
    ahead.to_measure = slow ? 0 : ahead.to_measure - 1;
    if (slow && WaitedAtLeast(before, ReadWaitClocks(), kSlowLookup)) StartLookingAhead(ahead, index + 1);
  } else if (may_start && slow) {
    ahead.to_measure = kMeasured;
  }
  if (answer.try_again && beside_workers) {
    Held held(*ahead.lock);
    return AskAlone(ahead, lookup);
  }
  return answer.text;
}

}  // namespace

std::shared_ptr<LookAhead> NewLookAhead(std::size_t count, Road road) {
  auto ahead = std::make_shared<LookAhead>();
  ahead->count = count;
  ahead->road = std::move(road);
  return ahead;
}

std::string FirstAnswerOf(LookAhead& ahead, std::size_t index) {
  std::string first;
  bool out_of_memory = false;
  {
    std::optional<Held> held;
    if (ahead.ever_ahead) held.emplace(*ahead.lock);
    if (!ahead.ever_ahead || !LooksAhead(ahead, index)) {
      held.reset();
      return AskNow(ahead, index, [&] { return ahead.road.first(index); });
    }
    Slot& slot = WaitFor(ahead, Task{index, false});
    if (!LooksAhead(ahead, index)) {
      // Stood down before a worker took it: the caller asks it.
      held.reset();
      return AskNow(ahead, index, [&] { return ahead.road.first(index); });
    }
    if (slot.first_known == Known::kAskAlone) {
      slot.first = AskAlone(ahead, [&] { return ahead.road.first(index); });
      slot.first_known = Known::kYes;
    }
    first = slot.first;
    out_of_memory = slot.out_of_memory;
  }
  if (out_of_memory) FailForLackOfMemory();
  return first;
}

std::string SecondAnswerOf(LookAhead& ahead, std::size_t index, const std::string& first_answer) {
  Slot taken;
  {
    std::optional<Held> held;
    if (ahead.ever_ahead) held.emplace(*ahead.lock);
    // The argument's first answer came from a worker exactly where its second does: a stand-down takes
    // no argument a worker has begun.
    if (!ahead.ever_ahead || !LooksAhead(ahead, index)) {
      held.reset();
      return AskNow(ahead, index, [&] { return ahead.road.second(index, first_answer); });
    }
    Slot& slot = WaitFor(ahead, Task{index, true});
    if (slot.second_known == Known::kAskAlone) {
      slot.second = AskAlone(ahead, [&] { return ahead.road.second(index, first_answer); });
    }
    taken = std::move(slot);
    slot = Slot{};
    // The slot is free: the ring moves on by one, which may make room for a worker.
    ahead.next_to_take = index + 1;
    WakeOneIfRoom(ahead);
  }
  if (taken.out_of_memory) FailForLackOfMemory();
  return std::move(taken.second);
}

void FinishLookingAhead(LookAhead& ahead) {
  {
    // Every answer is taken: idle workers are told to end.
    Held held(*ahead.lock);
    ahead.stopping = true;
    WakeAll(*ahead.worker_wake_up);
  }
  for (Thread* thread : ahead.threads) JoinThread(thread);
  ahead.threads.clear();
}

void StopLookingAhead(LookAhead& ahead) {
  {
    // A worker whose lookup comes back ends there. Idle ones are not woken: the process is about to
    // end, and waking what may be hundreds of threads only to have them end would be work done while
    // the run's last words are being written.
    Held held(*ahead.lock);
    ahead.stopping = true;
  }
  // Abandoned: a lookup in flight is not waited for.
  for (Thread* thread : ahead.threads) DetachThread(thread);
  ahead.threads.clear();
}

bool InLookAhead() { return t_in_look_ahead; }

LookAheadCounts CountsOf(const LookAhead& ahead) {
  Held held(*ahead.lock);
  return ahead.counts;
}

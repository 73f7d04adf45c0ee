// Looking ahead: while the caller waits for one argument's answers, the next ones are already being looked
// up, side by side, each by a worker thread that asks its argument's two lookups in their order (the
// second asks the first one's answer). The caller still takes the answers one after the other, in order,
// so what it writes is what a run that asks one lookup at a time writes.
//
// A run answered from near by (the hosts file: microseconds a lookup) never looks ahead and starts no
// thread: workers start only once a lookup has waited for its answer longer than a local answer can take
// (kSlowLookup), not merely been slow on a busy machine (resolve/threads.h tells the two apart), and only
// where the system's lookups may overlap (resolve/sockets.h). Once answers are near again (kNearAgain
// arguments in a row whose first lookup was quick), the workers stand down and the caller asks alone
// until a lookup waits again.
//
// Side by side must never change an answer. A resolver path has a capacity: a forwarder in front of the
// name server (dnsmasq forwards 150 queries at once by default) refuses what it cannot take, a server
// drops it, and the C library reports either as "try again". So how many lookups are in flight is
// learned, as TCP learns a path's capacity (the window, below), and a lookup that was told "try again"
// while others were in flight is asked again, first, once there is room; told so again, it is asked
// alone when its argument's turn comes, nothing else in flight. Its empty answer is final only where a
// run asking one lookup at a time would print it too.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "resolve/resolve.h"

// A lookup from the hosts file takes well under a millisecond, even for a file of thousands of lines; a
// round trip to a name server of another machine takes milliseconds or more.
constexpr std::chrono::milliseconds kSlowLookup{4};
// Arguments answered near by in a row before the workers stand down: a run of the hosts file's answers,
// not the odd name a far run finds there.
constexpr std::size_t kNearAgain = 64;
// A "try again" that took this long was a time-out: the resolver heard nothing (a refusal or a server's
// failure comes back within a round trip). The C libraries wait at least a second for a reply.
constexpr std::chrono::milliseconds kSilence{900};
// Each worker's stack: the C libraries' resolvers keep their packets on it (musl about 10 KiB, glibc
// less), and loading a name-service module needs some more.
constexpr std::size_t kWorkerStackSize = std::size_t{256} * 1024;

// ---- The policy: how many lookups may be in flight, learned from what the path answers. ----

// At most this many lookups in flight, each a thread: bounds threads and memory however many arguments,
// and what a site's name server sees at once from one run.
constexpr std::size_t kWindowCeiling = 256;
// Where the window starts once lookups have shown themselves slow: a small forwarder takes this many.
constexpr double kFirstWindow = 16;

struct Window {
  // Lookups that may be in flight. Below `threshold` it grows by one for each answer, doubling every
  // round trip (TCP's slow start); above it by one every round trip (additive increase).
  double size = kFirstWindow;
  double threshold = kWindowCeiling;
  double ceiling = kWindowCeiling;
  // The count of lookups asked when the window last fell: the "try again"s of one burst, asked before
  // it, make it fall once, as TCP halves once for the losses of one window.
  std::uint64_t fell_at = 0;
};

// A lookup was answered.
Window AfterAnswer(Window window);
// A lookup asked with `level` in flight, the `asked`-th of the run, was told "try again" and will be asked
// again, when `asked_so_far` lookups have been asked: the window falls to half that level, unless it has
// already fallen since the lookup was asked.
Window AfterTryAgain(Window window, std::size_t level, std::uint64_t asked, std::uint64_t asked_so_far);
// What becomes of a "try again" for a lookup that, at most, had `peak` lookups in flight beside and
// including it, and had been asked `tries` times. Final where it was alone, or `silent`: the path answered
// nobody while this lookup waited out its time-out (a name or a server that never answers: asked again it
// would wait the same). Otherwise asked again side by side, with fewer in flight; after that, alone.
enum class TryAgain { kFinal, kAskAgain, kAskAlone };
constexpr int kTriesSideBySide = 2;
TryAgain JudgeTryAgain(std::size_t peak, bool silent, int tries);
// Whether one more lookup may be asked with `in_flight` already in flight.
bool MayAsk(const Window& window, std::size_t in_flight);

// ---- The mechanism. ----

// One argument's road: its first lookup, and its second, which asks the first one's answer.
struct Road {
  std::function<Answer(std::size_t index)> first;
  std::function<Answer(std::size_t index, const std::string& first_answer)> second;
};

struct LookAhead;

// A look-ahead over `count` arguments. Starts no thread.
std::shared_ptr<LookAhead> NewLookAhead(std::size_t count, Road road);

// The first and the second answer of the argument at `index`, asked for in order (the first answer of 0,
// its second, the first of 1, ...) for every argument: asked now, or taken from the worker that asked
// them ahead. Memory that ran out in a worker's lookup ends the run here, in order, as if it had run out
// now.
std::string FirstAnswerOf(LookAhead& ahead, std::size_t index);
std::string SecondAnswerOf(LookAhead& ahead, std::size_t index, const std::string& first_answer);

// Waits for the workers once every answer has been taken, so that a complete run ends with no thread
// but its own (each thread's C library state freed).
void FinishLookingAhead(LookAhead& ahead);

// Ends the looking ahead when the run ends early: no lookup starts after this, and those in flight are
// abandoned (the process ends without waiting for them).
void StopLookingAhead(LookAhead& ahead);

// Whether the calling thread is a worker: memory that runs out there is handed back to the caller
// (std::bad_alloc), not reported from that thread.
bool InLookAhead();

// What a run's looking ahead did, for the tests and the bench.
struct LookAheadCounts {
  std::size_t workers = 0;        // worker threads started
  std::size_t most_window = 0;    // the largest the window grew
  std::size_t asked_again = 0;    // lookups asked again after a "try again"
  std::size_t wake_ups = 0;       // times a waiting thread (caller or worker) was woken
  std::size_t idle_wake_ups = 0;  // times an idle worker was woken and found no room handed to it
  std::size_t stood_down = 0;     // times the workers stood down, answers being near again
  std::size_t started = 0;        // times looking ahead started
};
LookAheadCounts CountsOf(const LookAhead& ahead);

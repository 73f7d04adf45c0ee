// Looking ahead: while the caller waits for one argument's answers, the next ones are already being looked
// up, side by side, each by a worker thread that asks its argument's two lookups in their order (the
// second asks the first one's answer). The caller still takes the answers one after the other, in order,
// so what it writes is what a run that asks one lookup at a time writes.
//
// A run answered from near by (the hosts file: microseconds a lookup) never looks ahead and starts no
// thread: workers start only once a lookup has taken longer than a local answer can (kSlowLookup) while
// waiting for its answer, and only where the system's lookups may overlap (resolve/sockets.h). At most
// kLookAheadWindow arguments are in flight at once, which bounds the threads, the memory and what a site's
// name server sees at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

// A lookup from the hosts file takes well under a millisecond, even for a file of thousands of lines; a
// round trip to a name server of another machine takes milliseconds or more.
constexpr std::chrono::milliseconds kSlowLookup{4};
// At most this many arguments in flight, each a thread with one question out at a time. Measured over a
// name server 15-25 ms away (bench/far.py): 1,000 names took 0.29 s with 128 (eight waves of two round
// trips), 0.19-0.24 s with 256, where an asynchronous client asking every question at once (adnshost)
// took 0.11-0.12 s. 256 stays within twice that while a site's name server sees no more questions at once
// than from a few hundred ordinary clients; memory and threads stay bounded however many arguments.
constexpr std::size_t kLookAheadWindow = 256;
// Each worker's stack: the C libraries' resolvers keep their packets on it (musl about 10 KiB, glibc
// less), and loading a name-service module needs some more.
constexpr std::size_t kWorkerStackSize = std::size_t{256} * 1024;

// One argument's road: its first lookup, and its second, which asks the first one's answer.
struct Road {
  std::function<std::string(std::size_t index)> first;
  std::function<std::string(std::size_t index, const std::string& first_answer)> second;
};

struct LookAhead;

// A look-ahead over `count` arguments. Starts no thread.
std::shared_ptr<LookAhead> NewLookAhead(std::size_t count, Road road);

// The first and the second answer of the argument at `index`, asked for in order (the first answer of 0,
// its second, the first of 1, ...): asked now, or taken from the worker that asked them ahead. Memory
// that ran out in a worker's lookup ends the run here, in order, as if it had run out now.
std::string FirstAnswerOf(LookAhead& ahead, std::size_t index);
std::string SecondAnswerOf(LookAhead& ahead, std::size_t index, const std::string& first_answer);

// Waits for the workers once every answer has been taken, so that a complete run ends with no thread
// but its own (each thread's C library state freed).
void FinishLookingAhead(LookAhead& ahead);

// Ends the looking ahead when the run ends early: no lookup starts after this, and those in flight are
// abandoned (their threads end with the process).
void StopLookingAhead(LookAhead& ahead);

// Whether the calling thread is a worker: memory that runs out there is handed back to the caller
// (std::bad_alloc), not reported from that thread.
bool InLookAhead();

// How many worker threads this look-ahead started.
std::size_t WorkersStarted(const LookAhead& ahead);

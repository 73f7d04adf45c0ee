// A resolver for the unit tests: answers from tables, after a delay of the test's choosing, and records
// every call in order. Lookups ahead call it from several threads at once.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "resolve/address_text.h"

struct FakeResolver {
  std::map<std::string, Ipv4Address> address_of_name;
  std::map<Ipv4Address, std::string> name_of_address;
  bool start_fails = false;
  bool lookups_may_overlap = true;
  // Queries the resolver cannot finish for lack of memory ("name <query>", "address <dotted>").
  std::vector<std::string> out_of_memory;
  // How long a query waits before it answers ("name <query>" or "address <dotted>"); none by default.
  std::function<std::chrono::microseconds(const std::string& call)> delay;
  // Whether the delay is spent running (a lookup slowed by a busy machine) rather than asleep (one that
  // waits for a far name server).
  bool delay_running = false;
  // Whether a query, asked with `in_flight` queries in flight (itself included), is told "try again"
  // instead of its answer: a name server that fails, or a forwarder that refuses beyond its limit.
  std::function<bool(const std::string& call, int in_flight)> try_again;
  // Whether "try again" comes back at once, as a forwarder's refusal does, rather than after the delay.
  bool try_again_at_once = false;
  // "start", "name <query>", "address <dotted>", in the order they were made.
  std::vector<std::string> calls;
  std::mutex calls_lock;
  int most_in_flight = 0;  // the most queries answered at the same time
  int in_flight = 0;
  int answered = 0;  // queries whose delay is over
  int told_try_again = 0;
};

// The resolver the fake seam answers from; the tests set it up and reset it (ResetFakeResolver).
FakeResolver& TheFakeResolver();
void ResetFakeResolver();
// Forgets the calls and the counts of queries in flight, keeping the tables.
void ForgetFakeCalls();

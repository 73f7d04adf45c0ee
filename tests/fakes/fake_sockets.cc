/*
 * Stands in for the resolver's socket functions, answering from the tables of one shared
 * FakeResolver. QueryAddressOfName and QueryNameOfAddress both go through Query, which takes
 * calls_lock twice. The first time it records the call and counts it in flight. The second time,
 * after the delay, it counts it answered and reads its answer. The delay runs with the lock
 * released, so several lookups can overlap and most_in_flight can rise above one.
 * ResetFakeResolver clears settings, tables and records, while ForgetFakeCalls clears only the
 * record and counts.
 */
#include "tests/fakes/fake_sockets.h"

#include <algorithm>
#include <string>
#include <thread>

#include "resolve/sockets.h"

FakeResolver& TheFakeResolver() {
  static FakeResolver resolver;
  return resolver;
}

void ResetFakeResolver() {
  FakeResolver& fake = TheFakeResolver();
  // Taken so that a lookup still ending from an earlier test never sees a half-reset resolver.
  const std::lock_guard<std::mutex> held(fake.calls_lock);
  fake.address_of_name.clear();
  fake.name_of_address.clear();
  fake.start_fails = false;
  fake.lookups_may_overlap = true;
  fake.delay = nullptr;
  fake.delay_running = false;
  fake.try_again = nullptr;
  fake.try_again_at_once = false;
  fake.out_of_memory.clear();
  fake.calls.clear();
  fake.most_in_flight = 0;
  fake.in_flight = 0;
  fake.answered = 0;
  fake.told_try_again = 0;
}

void ForgetFakeCalls() {
  FakeResolver& fake = TheFakeResolver();
  const std::lock_guard<std::mutex> held(fake.calls_lock);
  fake.calls.clear();
  fake.most_in_flight = 0;
  fake.in_flight = 0;
  fake.answered = 0;
  fake.told_try_again = 0;
}

namespace {

// Records the call, waits as long as the test wants that query to take, and gives the table's answer
// (read under the lock: the next test may be setting up while an abandoned lookup ends), or "try again".
template <typename Value>
Reply<Value> Query(const std::string& call,
                   const std::function<std::optional<Value>(const FakeResolver&)>& look_up) {
  FakeResolver& fake = TheFakeResolver();
  // Copies of the settings, taken under the lock so that the wait below can run with the lock
  // released.
  std::function<std::chrono::microseconds(const std::string&)> delay;
  bool delay_running = false;
  bool try_again = false;
  {
    const std::lock_guard<std::mutex> held(fake.calls_lock);
    fake.calls.push_back(call);
    ++fake.in_flight;
    if (fake.in_flight > fake.most_in_flight) fake.most_in_flight = fake.in_flight;
    delay = fake.delay;
    delay_running = fake.delay_running;
    // The count passed includes this query: with one other query still waiting, try_again sees 2.
    try_again = fake.try_again && fake.try_again(call, fake.in_flight);
    // A refusal that comes at once skips the wait entirely.
    if (try_again && fake.try_again_at_once) delay = nullptr;
  }
  // Running keeps the thread busy for the whole delay, as a loaded machine would, while sleep_for
  // leaves the processor free.
  if (delay && delay_running) {
    const auto until = std::chrono::steady_clock::now() + delay(call);
    while (std::chrono::steady_clock::now() < until) {
    }
  } else if (delay) {
    std::this_thread::sleep_for(delay(call));
  }
  Reply<Value> reply;
  bool out_of_memory = false;
  {
    const std::lock_guard<std::mutex> held(fake.calls_lock);
    --fake.in_flight;
    ++fake.answered;
    // A try-again reply leaves value empty and never reads the tables.
    if (try_again) {
      ++fake.told_try_again;
      reply.try_again = true;
    } else {
      reply.value = look_up(fake);
    }
    out_of_memory =
        std::find(fake.out_of_memory.begin(), fake.out_of_memory.end(), call) != fake.out_of_memory.end();
  }
  // Found under the lock but acted on only after it is released, so the lock is not held while the
  // failure runs.
  if (out_of_memory) FailForLackOfMemory();
  return reply;
}

}  // namespace

bool LookupsMayOverlap() { return TheFakeResolver().lookups_may_overlap; }

std::string DottedAddress(const Ipv4Address& address) {
  return std::to_string(address[0]) + '.' + std::to_string(address[1]) + '.' + std::to_string(address[2]) +
         '.' + std::to_string(address[3]);
}

bool StartSockets() {
  FakeResolver& fake = TheFakeResolver();
  const std::lock_guard<std::mutex> held(fake.calls_lock);
  // Recorded among the queries, so tests can check that start comes before every lookup.
  fake.calls.push_back("start");
  return !fake.start_fails;
}

Reply<Ipv4Address> QueryAddressOfName(const std::string& name) {
  return Query<Ipv4Address>("name " + name, [&name](const FakeResolver& fake) {
    const auto found = fake.address_of_name.find(name);
    return found == fake.address_of_name.end() ? std::nullopt : std::optional<Ipv4Address>(found->second);
  });
}

Reply<std::string> QueryNameOfAddress(const Ipv4Address& address) {
  return Query<std::string>("address " + DottedAddress(address), [&address](const FakeResolver& fake) {
    const auto found = fake.name_of_address.find(address);
    return found == fake.name_of_address.end() ? std::nullopt : std::optional<std::string>(found->second);
  });
}

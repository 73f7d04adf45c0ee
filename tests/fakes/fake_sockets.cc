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
  const std::lock_guard<std::mutex> held(fake.calls_lock);
  fake.address_of_name.clear();
  fake.name_of_address.clear();
  fake.start_fails = false;
  fake.lookups_may_overlap = true;
  fake.delay = nullptr;
  fake.out_of_memory.clear();
  fake.calls.clear();
  fake.most_in_flight = 0;
  fake.in_flight = 0;
}

void ForgetFakeCalls() {
  FakeResolver& fake = TheFakeResolver();
  const std::lock_guard<std::mutex> held(fake.calls_lock);
  fake.calls.clear();
  fake.most_in_flight = 0;
  fake.in_flight = 0;
}

namespace {

// Records the call, and waits as long as the test wants that query to take.
void Query(const std::string& call) {
  FakeResolver& fake = TheFakeResolver();
  {
    const std::lock_guard<std::mutex> held(fake.calls_lock);
    fake.calls.push_back(call);
    ++fake.in_flight;
    if (fake.in_flight > fake.most_in_flight) fake.most_in_flight = fake.in_flight;
  }
  if (fake.delay) std::this_thread::sleep_for(fake.delay(call));
  {
    const std::lock_guard<std::mutex> held(fake.calls_lock);
    --fake.in_flight;
  }
  if (std::find(fake.out_of_memory.begin(), fake.out_of_memory.end(), call) != fake.out_of_memory.end()) {
    FailForLackOfMemory();
  }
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
  fake.calls.push_back("start");
  return !fake.start_fails;
}

std::optional<Ipv4Address> QueryAddressOfName(const std::string& name) {
  Query("name " + name);
  const FakeResolver& fake = TheFakeResolver();
  const auto found = fake.address_of_name.find(name);
  if (found == fake.address_of_name.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> QueryNameOfAddress(const Ipv4Address& address) {
  Query("address " + DottedAddress(address));
  const FakeResolver& fake = TheFakeResolver();
  const auto found = fake.name_of_address.find(address);
  if (found == fake.name_of_address.end()) return std::nullopt;
  return found->second;
}

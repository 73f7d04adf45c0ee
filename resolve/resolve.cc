#include "resolve/resolve.h"

#include <new>

#include "resolve/address_text.h"
#include "resolve/sockets.h"

Answer HostToAddress(const std::string& name) {
  // An empty name is what a failed reverse lookup hands on: there is nothing to ask.
  if (name.empty()) return {};
  if (!StartSockets()) return {};
  const Reply<Ipv4Address> reply = QueryAddressOfName(name);
  if (!reply.value) return Answer{{}, reply.try_again};
  return Answer{DottedAddress(*reply.value), false};
}

Answer AddressToHost(const std::string& address) {
  if (!StartSockets()) return {};
  // A text that is no address has no name. Looking it up unchecked would ask for 255.255.255.255, the
  // C library's failure value, which many hosts files name: a failed forward lookup would then show a
  // name as its answer.
  const std::optional<Ipv4Address> converted = ParseAddressText(address);
  if (!converted) return {};
  Reply<std::string> reply = QueryNameOfAddress(*converted);
  return Answer{reply.value.value_or(std::string()), !reply.value && reply.try_again};
}

void FailForLackOfMemory() {
  if (const std::new_handler handler = std::get_new_handler()) handler();
  throw std::bad_alloc();
}

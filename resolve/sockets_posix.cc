// The system resolver of a POSIX C library: hosts file, DNS and whatever else NSS is set up to ask, in
// the machine's own order. gethostbyname keeps the resolver's order of addresses, which getaddrinfo
// would re-sort; the form of the call is this system's (resolve/host_calls.h).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <utility>

#include "resolve/host_calls.h"
#include "resolve/host_entry.h"
#include "resolve/no_name.h"
#include "resolve/sockets.h"

static_assert(kInternetFamily == AF_INET, "the host entries are read with this platform's AF_INET");

bool StartSockets() { return true; }

Reply<Ipv4Address> QueryAddressOfName(const std::string& name) {
  HostCallSpace space;
  const HostCallResult result = HostByName(name, space);
  return Reply<Ipv4Address>{FirstIpv4Address(result.entry), result.try_again};
}

Reply<std::string> QueryNameOfAddress(const Ipv4Address& address) {
  HostCallSpace space;
  const HostCallResult result = HostByAddress(address.data(), space);
  std::optional<std::string> name = OfficialName(result.entry);
  if (name && IsNoNameAnswer(*name, DottedAddress(address), TWOWAY_RESOLVER_NAMES_WITH_ADDRESS))
    return Reply<std::string>{std::nullopt, NoNameWasTryAgain(address.data())};
  return Reply<std::string>{std::move(name), result.try_again};
}

// inet_ntop, not inet_ntoa, whose buffer musl shares between threads.
std::string DottedAddress(const Ipv4Address& address) {
  in_addr raw{};
  std::memcpy(&raw.s_addr, address.data(), address.size());
  char dotted[INET_ADDRSTRLEN] = {};
  return inet_ntop(AF_INET, &raw, dotted, sizeof dotted) != nullptr ? dotted : "";
}

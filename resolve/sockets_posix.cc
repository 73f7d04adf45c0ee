// The system resolver of a POSIX C library: hosts file, DNS and whatever else NSS is set up to ask, in
// the machine's own order. gethostbyname keeps the resolver's order of addresses, which getaddrinfo
// would re-sort.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "resolve/host_entry.h"
#include "resolve/no_name.h"
#include "resolve/sockets.h"

static_assert(kInternetFamily == AF_INET, "the host entries are read with this platform's AF_INET");

namespace {

// h_errno's NETDB_INTERNAL ("see errno"), which some C libraries define only for _GNU_SOURCE or
// _BSD_SOURCE; it is -1 in all of them.
constexpr int kSeeErrno = -1;

// glibc gives no entry, h_errno NETDB_INTERNAL and errno ENOMEM when it cannot allocate the entry or
// its buffers; musl gives NO_RECOVERY with malloc's ENOMEM. Either must not read as "no such host".
const hostent* CheckedEntry(const hostent* entry) {
  if (entry == nullptr && errno == ENOMEM && (h_errno == kSeeErrno || h_errno == NO_RECOVERY)) {
    FailForLackOfMemory();
  }
  return entry;
}

}  // namespace

bool StartSockets() { return true; }

std::optional<Ipv4Address> QueryAddressOfName(const std::string& name) {
  errno = 0;
  return FirstIpv4Address(CheckedEntry(gethostbyname(name.c_str())));
}

std::optional<std::string> QueryNameOfAddress(const Ipv4Address& address) {
  errno = 0;
  std::optional<std::string> name = OfficialName(
      CheckedEntry(gethostbyaddr(address.data(), static_cast<socklen_t>(address.size()), AF_INET)));
  if (name && IsNoNameAnswer(*name, DottedAddress(address))) return std::nullopt;
  return name;
}

std::string DottedAddress(const Ipv4Address& address) {
  in_addr raw{};
  std::memcpy(&raw.s_addr, address.data(), address.size());
  return inet_ntoa(raw);
}

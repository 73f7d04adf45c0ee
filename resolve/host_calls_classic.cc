// gethostbyname and gethostbyaddr, whose entry the C library keeps and reuses on its next call: lookups
// go one at a time (macOS documents no reentrant form; NetBSD's reentrant calls take other arguments).
#include <netdb.h>
#include <sys/socket.h>

#include <cerrno>

#include "resolve/host_calls.h"
#include "resolve/sockets.h"

namespace {

constexpr int kSeeErrno = -1;  // h_errno's NETDB_INTERNAL

// A C library that cannot allocate says NETDB_INTERNAL with ENOMEM: that must not read as "no such host".
// TRY_AGAIN is the resolver's temporary failure (resolve/host_calls_reentrant.cc says when each gives it).
HostCallResult CheckedEntry(const hostent* entry) {
  if (entry != nullptr) return HostCallResult{entry, false};
  if (errno == ENOMEM && (h_errno == kSeeErrno || h_errno == NO_RECOVERY)) FailForLackOfMemory();
  return HostCallResult{nullptr, h_errno == TRY_AGAIN};
}

}  // namespace

bool LookupsMayOverlap() { return false; }

HostCallResult HostByName(const std::string& name, HostCallSpace& /*space*/) {
  errno = 0;
  return CheckedEntry(gethostbyname(name.c_str()));
}

HostCallResult HostByAddress(const unsigned char* address, HostCallSpace& /*space*/) {
  errno = 0;
  return CheckedEntry(gethostbyaddr(address, 4, AF_INET));
}

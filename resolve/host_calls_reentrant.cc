// gethostbyname_r and gethostbyaddr_r in the form glibc, musl, FreeBSD and DragonFly share: the entry
// in the caller's space, the error as the result, h_errno as an argument. Lookups may then run side by
// side, each thread in its own space.
#include <netdb.h>
#include <sys/socket.h>

#include <cerrno>

#include "resolve/host_calls.h"
#include "resolve/sockets.h"

namespace {

// h_errno's NETDB_INTERNAL ("see errno"), which some C libraries define only for _GNU_SOURCE or
// _BSD_SOURCE; it is -1 in all of them.
constexpr int kSeeErrno = -1;
// Calls `call` until the entry fits the space. glibc says ENOMEM with NETDB_INTERNAL when it cannot
// allocate, musl ENOMEM with NO_RECOVERY; either must not read as "no such host". Any other error (a
// name server's FORMERR or SERVFAIL, a time-out) is no answer.
template <typename Call>
const hostent* Entry(HostCallSpace& space, Call call) {
  char* buffer = space.buffer;
  std::size_t size = sizeof space.buffer;
  for (;;) {
    hostent* result = nullptr;
    int host_error = 0;
    errno = 0;
    const int error = call(&space.entry, buffer, size, &result, &host_error);
    if (error == ERANGE) {
      space.larger.resize(size * 2);
      buffer = space.larger.data();
      size = space.larger.size();
      continue;
    }
    if (error == ENOMEM && (host_error == kSeeErrno || host_error == NO_RECOVERY)) FailForLackOfMemory();
    return error == 0 ? result : nullptr;
  }
}

}  // namespace

bool LookupsMayOverlap() { return true; }

const hostent* HostByName(const std::string& name, HostCallSpace& space) {
  return Entry(space,
               [&name](hostent* entry, char* buffer, std::size_t size, hostent** result, int* host_error) {
                 return gethostbyname_r(name.c_str(), entry, buffer, size, result, host_error);
               });
}

const hostent* HostByAddress(const unsigned char* address, HostCallSpace& space) {
  return Entry(space,
               [address](hostent* entry, char* buffer, std::size_t size, hostent** result, int* host_error) {
                 return gethostbyaddr_r(address, 4, AF_INET, entry, buffer, size, result, host_error);
               });
}

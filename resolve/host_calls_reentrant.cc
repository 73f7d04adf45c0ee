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
// allocate, musl ENOMEM with NO_RECOVERY; either must not read as "no such host".
//
// "Try again" is h_errno TRY_AGAIN (the call's result then EAGAIN), as a name server of the tests' own
// showed (tests/e2e/side_by_side_test.py, TryAgain):
//   glibc 2.36: SERVFAIL, REFUSED (its one name server refused it on every attempt) and a time-out;
//     FORMERR and NOTIMP are NO_RECOVERY; a truncated answer is asked again over TCP and answered.
//   musl 1.2.x: SERVFAIL (after its one retry) and a time-out; musl ignores REFUSED and waits, so a
//     refusal ends as a time-out. Its reverse lookups never say it: gethostbyaddr_r gives the address's
//     own text for any failure (resolve/no_name.h), a refusal and a time-out included.
// NO_RECOVERY, HOST_NOT_FOUND and NO_DATA are answers: asked again they say the same.
template <typename Call>
HostCallResult Entry(HostCallSpace& space, Call call) {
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
    if (error == 0 && result != nullptr) return HostCallResult{result, false};
    return HostCallResult{nullptr, host_error == TRY_AGAIN};
  }
}

}  // namespace

bool LookupsMayOverlap() { return true; }

HostCallResult HostByName(const std::string& name, HostCallSpace& space) {
  return Entry(space,
               [&name](hostent* entry, char* buffer, std::size_t size, hostent** result, int* host_error) {
                 return gethostbyname_r(name.c_str(), entry, buffer, size, result, host_error);
               });
}

HostCallResult HostByAddress(const unsigned char* address, HostCallSpace& space) {
  return Entry(space,
               [address](hostent* entry, char* buffer, std::size_t size, hostent** result, int* host_error) {
                 return gethostbyaddr_r(address, 4, AF_INET, entry, buffer, size, result, host_error);
               });
}

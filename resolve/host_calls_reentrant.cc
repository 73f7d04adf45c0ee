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
// showed (tests/e2e/side_by_side_test.py, TryAgain, through tests/e2e/host_error_probe.cc):
//   glibc 2.36: SERVFAIL, REFUSED, NOTIMP and a time-out; FORMERR is NO_RECOVERY; an answer too long for
//     UDP (truncated) is asked again over TCP and answered.
//   musl 1.2.5 (zig 0.14's): SERVFAIL, REFUSED, NOTIMP, FORMERR and a time-out (musl ignores a refusal
//     and waits out its time-out); a truncated answer is asked over TCP and answered (musl 1.2.3, zig
//     0.11's, gave NO_DATA for it). Its reverse lookups never say it: gethostbyaddr_r gives the
//     address's own text for any failure (resolve/no_name_musl.cc).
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

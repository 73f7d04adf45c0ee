// The C library's two host calls, in the form this system has them (POSIX only): gethostbyname_r and
// gethostbyaddr_r where the C library has them (glibc, musl, FreeBSD, DragonFly), so that lookups may run
// side by side (host_calls_reentrant.cc); the classic calls, whose entry the next call reuses, one at a
// time where it has none (macOS documents none; NetBSD's take other arguments): host_calls_classic.cc.
#pragma once

#include <netdb.h>

#include <string>
#include <vector>

// Where an entry's strings and addresses are kept while the caller reads them: on the caller's stack,
// and on the heap for an entry that does not fit (a hosts line of thousands of aliases). Not kept per
// thread: a thread-local object with a destructor makes glibc allocate when the thread first uses it,
// and abort when it cannot.
struct HostCallSpace {
  hostent entry{};
  char buffer[8 * 1024];
  std::vector<char> larger;
};

// What a host call gave: the entry, or none; and where none, whether the C library said TRY_AGAIN.
struct HostCallResult {
  const hostent* entry = nullptr;
  bool try_again = false;
};

// The entry for `name`, or none. Memory running out inside the resolver ends the run
// (FailForLackOfMemory), where the C library says so.
HostCallResult HostByName(const std::string& name, HostCallSpace& space);

// The entry for the four bytes of `address`, or none; memory as above.
HostCallResult HostByAddress(const unsigned char* address, HostCallSpace& space);

// Where the C library answered an address's reverse lookup with "no name" in its own way (resolve/
// no_name.h), whether that was in truth a failed query, worth asking again: musl tells no difference
// (no_name_musl.cc); the others say "try again" themselves (no_name_plain.cc).
bool NoNameWasTryAgain(const unsigned char* address);

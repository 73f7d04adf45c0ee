// The platform's host resolver, reduced to the four things the lookups need. Each platform has a file of
// its own behind this header; the tests put a recording fake in its place.
#pragma once

#include <optional>
#include <string>

#include "resolve/address_text.h"

// A lookup the resolver could not finish for lack of memory is no "no answer": the platform's file calls
// this, which ends the run as a failed allocation does (the new-handler, else std::bad_alloc).
[[noreturn]] void FailForLackOfMemory();

// Whether lookups may run side by side on this system: each thread's answer its own, as the reentrant
// calls of POSIX C libraries give it and Winsock keeps it per thread. Where not, they go one at a time.
bool LookupsMayOverlap();

// Readies the sockets layer for one lookup (Winsock wants a start-up call; POSIX has nothing to do).
bool StartSockets();

// What the resolver said to one query: its answer, or none; and, where none, whether that was the
// resolver's "try again" (a name server that refused, failed or never answered: h_errno TRY_AGAIN,
// Winsock's WSATRY_AGAIN) rather than "no such name" or "no address" (HOST_NOT_FOUND, NO_DATA), which
// are answers. Asked again alone, a "try again" may well be answered.
template <typename Value>
struct Reply {
  std::optional<Value> value;
  bool try_again = false;
};

// The first IPv4 address the resolver gives for `name`, in the resolver's own order; none when the
// name is unknown or its entry holds no IPv4 address.
Reply<Ipv4Address> QueryAddressOfName(const std::string& name);

// The official name the resolver registers for `address`; none when it has no entry.
Reply<std::string> QueryNameOfAddress(const Ipv4Address& address);

// The address in dotted decimal, as the platform's inet_ntoa writes it.
std::string DottedAddress(const Ipv4Address& address);

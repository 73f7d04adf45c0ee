// Winsock, asked for version 1.1 before every lookup so that no lookup depends on an earlier one. The
// layer stays started until the process ends.
#include <winsock2.h>

#include <cstring>

#include "resolve/host_entry.h"
#include "resolve/sockets.h"
#include "resolve/winsock_errors.h"

static_assert(kWsaNotEnoughMemory == WSA_NOT_ENOUGH_MEMORY && kWsaNoBufferSpace == WSAENOBUFS &&
                  kWsaTryAgain == WSATRY_AGAIN,
              "Winsock's own values");

static_assert(kInternetFamily == AF_INET, "the host entries are read with this platform's AF_INET");

// Winsock keeps the entry gethostbyname and gethostbyaddr give, and the text of inet_ntoa, in storage of
// the calling thread's own, valid until that thread's next call (Microsoft's documentation of the three
// calls): lookups on different threads do not share it. WSAStartup may be called from any thread.
bool LookupsMayOverlap() { return true; }

bool StartSockets() {
  WSADATA record;
  return WSAStartup(MAKEWORD(1, 1), &record) == 0;
}

namespace {

// What a call gave, and why not when it gave nothing: Winsock says it ran out of memory by its last
// error, which must not read as "no such host"; WSATRY_AGAIN is its "try again". Under Wine (8.0, over
// glibc) a name server's SERVFAIL, REFUSED, NOTIMP and a time-out give WSATRY_AGAIN, FORMERR
// WSANO_RECOVERY (tests/e2e/wine_test.py, TryAgain); Windows documents WSATRY_AGAIN as "nonauthoritative
// host not found, or server failure".
struct Checked {
  const hostent* entry;
  bool try_again;
};

Checked CheckedEntry(const hostent* entry) {
  if (entry != nullptr) return Checked{entry, false};
  const int error = WSAGetLastError();
  if (IsWinsockOutOfMemory(error)) FailForLackOfMemory();
  return Checked{nullptr, IsWinsockTryAgain(error)};
}

}  // namespace

Reply<Ipv4Address> QueryAddressOfName(const std::string& name) {
  const Checked result = CheckedEntry(gethostbyname(name.c_str()));
  return Reply<Ipv4Address>{FirstIpv4Address(result.entry), result.try_again};
}

Reply<std::string> QueryNameOfAddress(const Ipv4Address& address) {
  const Checked result = CheckedEntry(gethostbyaddr(reinterpret_cast<const char*>(address.data()),
                                                    static_cast<int>(address.size()), AF_INET));
  return Reply<std::string>{OfficialName(result.entry), result.try_again};
}

std::string DottedAddress(const Ipv4Address& address) {
  in_addr raw{};
  std::memcpy(&raw.s_addr, address.data(), address.size());
  const char* dotted = inet_ntoa(raw);
  return dotted != nullptr ? dotted : "";
}

// musl's gethostbyaddr_r gives the address's own text for every failure of its reverse lookup (it asks
// getnameinfo without NI_NAMEREQD): "no such name", a refusal and a time-out alike. Side by side, a
// refusal must be asked again, not printed as "no name"; so where musl says "no name", the name server is
// asked for the PTR record once more, through res_query, whose h_errno does tell them apart (musl's
// res_query: TRY_AGAIN when no reply came, HOST_NOT_FOUND for NXDOMAIN, NO_DATA for an empty answer).
// Only for addresses without a name, and only on musl: a cost of one more query there.
#include <netdb.h>
#include <resolv.h>

#include <cstdio>

#include "resolve/host_calls.h"

namespace {

constexpr int kClassInternet = 1;  // C_IN
constexpr int kTypePointer = 12;   // T_PTR

}  // namespace

bool NoNameWasTryAgain(const unsigned char* address) {
  char name[32];
  static_cast<void>(std::snprintf(name, sizeof name, "%u.%u.%u.%u.in-addr.arpa", address[3], address[2],
                                  address[1], address[0]));
  unsigned char answer[512];
  h_errno = 0;
  const int length = res_query(name, kClassInternet, kTypePointer, answer, sizeof answer);
  // An answer now: the earlier query was lost, and asked again it is answered.
  if (length >= 0) return true;
  return h_errno == TRY_AGAIN;
}

// Preloaded into runs of the glibc build: gethostbyname_r and gethostbyaddr_r fail as the environment
// says, TWOWAY_HOST_CALLS_FAIL="RESULT H_ERRNO" (the call's result, an errno value, and what it puts in
// h_errno), without asking anything; so that a C library's own failures, memory running out inside the
// resolver among them, are reached end to end.
#include <netdb.h>

#include <cstdio>
#include <cstdlib>

namespace {

int Fail(hostent** result, int* host_error) {
  int error = 0;
  int h_error = 0;
  const char* said = std::getenv("TWOWAY_HOST_CALLS_FAIL");
  if (said == nullptr || std::sscanf(said, "%d %d", &error, &h_error) != 2) std::abort();
  *result = nullptr;
  *host_error = h_error;
  return error;
}

}  // namespace

extern "C" int gethostbyname_r(const char* /*name*/, hostent* /*entry*/, char* /*buffer*/, size_t /*size*/,
                               hostent** result, int* host_error) {
  return Fail(result, host_error);
}

extern "C" int gethostbyaddr_r(const void* /*address*/, socklen_t /*length*/, int /*family*/,
                               hostent* /*entry*/, char* /*buffer*/, size_t /*size*/, hostent** result,
                               int* host_error) {
  return Fail(result, host_error);
}

// Preloaded into the end-to-end suite's runs of the glibc build: counts the threads the program starts,
// and writes the count into the file TWOWAY_THREAD_COUNT names when the program ends. Counting from the
// inside, since a tracer (strace) would itself make every lookup wait.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<int> started{0};

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

struct WriteCountAtExit {
  ~WriteCountAtExit() {
    const char* path = std::getenv("TWOWAY_THREAD_COUNT");
    if (path == nullptr) return;
    if (FILE* out = std::fopen(path, "w")) {
      std::fprintf(out, "%d\n", started.load());
      std::fclose(out);
    }
  }
} write_count_at_exit;

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*run)(void*),
                              void* argument) {
  static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  const int result = real(thread, attributes, run, argument);
  if (result == 0) ++started;
  return result;
}

// The floor for lookups side by side: the same two resolver calls for every name, made by a fixed number
// of threads (-t N, 256 by default) that each take the next name from a shared counter, with nothing
// written and no order kept. What twoway costs beyond it, in CPU time and context switches, is the cost of
// its window, its order and its output.
//
//   twoway_bench_floor_threaded [-t N] NAME...
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

std::atomic<std::size_t> next_name{0};
std::atomic<std::size_t> answered{0};

void LookUp(char** names, std::size_t count) {
  for (std::size_t i = next_name++; i < count; i = next_name++) {
    hostent entry{};
    hostent* result = nullptr;
    char buffer[8 * 1024];
    int error = 0;
    if (gethostbyname_r(names[i], &entry, buffer, sizeof buffer, &result, &error) != 0 || result == nullptr ||
        result->h_addr_list[0] == nullptr) {
      continue;
    }
    char address[4];
    std::memcpy(address, result->h_addr_list[0], sizeof address);
    if (gethostbyaddr_r(address, sizeof address, AF_INET, &entry, buffer, sizeof buffer, &result, &error) ==
            0 &&
        result != nullptr) {
      ++answered;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t threads = 256;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "-t") == 0) {
    threads = std::strtoul(argv[2], nullptr, 10);
    first = 3;
  }
  const auto count = static_cast<std::size_t>(argc - first);
  std::vector<std::thread> workers;
  for (std::size_t t = 0; t < threads && t < count; ++t) workers.emplace_back(LookUp, argv + first, count);
  for (std::thread& worker : workers) worker.join();
  // The count keeps the calls from being optimised away; it says nothing.
  return answered > count ? 1 : 0;
}

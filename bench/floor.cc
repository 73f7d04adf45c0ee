// The floor for the benchmark: for every argument the same resolver calls twoway makes, in the same
// order, straight on the C library. Alone it writes nothing, so what twoway costs beyond it is its own;
// with -w first it writes each argument's two answer lines and the separator in one write, unescaped
// and without a banner: the least a correct tool can do.
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

bool LooksLikeAddress(const char* text) {
  const std::size_t length = std::strlen(text);
  return length >= 7 && std::strspn(text, "0123456789.") == length;
}

// gethostbyname's first IPv4 address, dotted; empty when there is none.
std::string FirstAddress(const std::string& name) {
  if (name.empty()) return {};
  const hostent* entry = gethostbyname(name.c_str());
  if (entry == nullptr || entry->h_addrtype != AF_INET || entry->h_addr_list[0] == nullptr) return {};
  in_addr address;
  std::memcpy(&address, entry->h_addr_list[0], sizeof address);
  return inet_ntoa(address);
}

std::string OfficialName(const std::string& dotted) {
  in_addr address;
  if (inet_aton(dotted.c_str(), &address) == 0) return {};
  const hostent* entry = gethostbyaddr(&address, sizeof address, AF_INET);
  return entry != nullptr && entry->h_name != nullptr ? entry->h_name : "";
}

}  // namespace

int main(int argc, char** argv) {
  const bool write_blocks = argc > 1 && std::strcmp(argv[1], "-w") == 0;
  std::size_t answered = 0;
  std::string block;
  for (int i = write_blocks ? 2 : 1; i < argc; ++i) {
    const std::string argument = argv[i];
    std::string first;
    std::string second;
    if (LooksLikeAddress(argv[i])) {
      first = OfficialName(argument);
      second = FirstAddress(first);
    } else {
      first = FirstAddress(argument);
      second = OfficialName(first);
    }
    answered += !second.empty();
    if (!write_blocks) continue;
    block = argument + '=' + first + '\n' + first + '=' + second + "\n===========================\n";
    if (write(STDOUT_FILENO, block.data(), block.size()) != static_cast<ssize_t>(block.size())) return 1;
  }
  // The count keeps the calls from being optimised away; it says nothing.
  return answered > static_cast<std::size_t>(argc) ? 1 : 0;
}

#include "app/program_name.h"

std::string FileNameOfPath(std::string_view path, std::string_view separators, const CodePage* code_page) {
  std::size_t name_start = 0;
  std::size_t position = 0;
  while (position < path.size()) {
    const std::size_t size = FirstCharacter(path.substr(position), code_page).size;
    if (size == 1 && separators.find(path[position]) != std::string_view::npos) name_start = position + 1;
    position += size;
  }
  return std::string(path.substr(name_start));
}

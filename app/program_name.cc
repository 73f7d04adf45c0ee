/*
 * Gives the file name at the end of a path, for byte and UTF-16 paths through one template, with
 * the separators chosen by the caller.
 */
#include "app/program_name.h"

namespace {

template <typename Char>
std::basic_string<Char> AfterLastSeparator(std::basic_string_view<Char> path,
                                           std::basic_string_view<Char> separators) {
  const std::size_t last = path.find_last_of(separators);
  // A path that ends in a separator gives an empty name, as `/usr/` does.
  return std::basic_string<Char>(last == std::basic_string_view<Char>::npos ? path : path.substr(last + 1));
}

}  // namespace

std::string FileNameOfPath(std::string_view path, std::string_view separators) {
  return AfterLastSeparator(path, separators);
}

std::u16string FileNameOfPath(std::u16string_view path, std::u16string_view separators) {
  return AfterLastSeparator(path, separators);
}

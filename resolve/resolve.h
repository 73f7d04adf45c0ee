// The two lookups, text to text. The empty text is their only failure value: they report nothing else
// to the run. Beside the text they say whether an empty answer was the resolver's "try again", which the
// lookups ahead ask again (resolve/lookahead.h) and the run prints as the empty text like any other.
#pragma once

#include <string>

struct Answer {
  std::string text;
  bool try_again = false;  // no answer for now: the resolver's temporary failure
};

// The dotted text of the first address of host `name`, or the empty text.
Answer HostToAddress(const std::string& name);

// The official name of the host that the dotted `address` belongs to, or the empty text.
Answer AddressToHost(const std::string& address);

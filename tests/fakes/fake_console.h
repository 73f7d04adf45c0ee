// A console for the unit tests: holds an attribute that the tests set, and records every attribute
// applied with the number of standard-output writes made before it took effect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct FakeConsole {
  std::uint16_t attribute = 0x07;
  // (attribute, writes of standard output before it), in the order they were applied.
  std::vector<std::pair<std::uint16_t, std::size_t>> applied;
};

// The console the fake seam stands for; the tests set it up and reset it.
FakeConsole& TheFakeConsole();

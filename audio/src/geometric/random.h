#pragma once

#include <cstdint>

namespace kyxa {

// State of a xoroshiro128+ generator: two 64-bit words.
struct Random {
  std::uint64_t first = 0;
  std::uint64_t second = 0;

  void seed(std::uint64_t a, std::uint64_t b) {
    first = a;
    second = b;
  }
};

}  // namespace kyxa

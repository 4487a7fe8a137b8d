#pragma once

#include <cstdint>

namespace kyxa {

// The two 64-bit state words of one of the context's xoroshiro128+ generators (a
// separate name from the platform generator, which keeps its words private).
struct RandomState {
  std::uint64_t first = 0;
  std::uint64_t second = 0;

  void seed(std::uint64_t a, std::uint64_t b) {
    first = a;
    second = b;
  }
};

}  // namespace kyxa

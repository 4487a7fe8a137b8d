#pragma once

#include <cstdint>

namespace kyxa {

// The xoroshiro128+ generator: equal seeds give equal sequences.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0);
  Random(std::uint64_t s0, std::uint64_t s1) : s0_(s0), s1_(s1) {}

  // A draw in [a, b): the low 23 bits of the sum as a float mantissa.
  float uniform(float a, float b);

 private:
  std::uint64_t s0_;
  std::uint64_t s1_;
};

}  // namespace kyxa

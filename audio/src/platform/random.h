#pragma once

#include <bit>
#include <cstdint>

namespace kyxa {

// The xoroshiro128+ generator: equal seeds give equal sequences.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0);
  Random(std::uint64_t s0, std::uint64_t s1) : s0_(s0), s1_(s1) {}

  // A draw in [a, b): the low 23 bits of the sum as a float mantissa.
  float uniform(float a, float b) {
    const std::uint32_t bits = 0x3F800000u | std::uint32_t((s0_ + s1_) & 0x7FFFFFu);
    const float u = std::bit_cast<float>(bits) - 1.0f;
    const std::uint64_t t = s0_ ^ s1_;
    s0_ = std::rotl(s0_, 55) ^ t ^ (t << 14);
    s1_ = std::rotl(t, 36);
    return a + (b - a) * u;
  }
  void seed(std::uint64_t first, std::uint64_t second) {
    s0_ = first;
    s1_ = second;
  }
  // Seeds from the monotonic clock t: s0 = 1664525 t + 1013904223, s1 the same step
  // from s0 (64-bit wrap-around).
  void seedFromClock();
  std::uint64_t first() const { return s0_; }
  std::uint64_t second() const { return s1_; }

 private:
  std::uint64_t s0_;
  std::uint64_t s1_;
};

}  // namespace kyxa

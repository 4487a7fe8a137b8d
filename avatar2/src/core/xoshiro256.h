#pragma once

#include <array>
#include <cstdint>

namespace avatar::random {

// One SplitMix64 step: advances state and answers the mixed output.
std::uint64_t splitMix64(std::uint64_t& state);

// The xoshiro256** generator.
class Xoshiro256 {
 public:
  using State = std::array<std::uint64_t, 4>;

  // Each seed word is mixed through SplitMix64 before use.
  static Xoshiro256 fromSeed(const State& seed);
  // Takes the state as it is (for known sequences).
  explicit Xoshiro256(const State& state) : state_(state) {}

  std::uint64_t next();

 private:
  State state_;
};

}  // namespace avatar::random

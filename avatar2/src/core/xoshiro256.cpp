/*
 * Implements the SplitMix64 step and the xoshiro256** generator, whose seed words pass through
 * that step first.
 */
#include "core/xoshiro256.h"

#include <bit>

namespace avatar::random {

std::uint64_t splitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

Xoshiro256 Xoshiro256::fromSeed(const State& seed) {
  State state;
  for (std::size_t i = 0; i < state.size(); ++i) {
    // A copy, because splitMix64 advances its argument. Words are mixed separately, so equal seed
    // words give equal state words.
    std::uint64_t word = seed[i];
    state[i] = splitMix64(word);
  }
  return Xoshiro256(state);
}

std::uint64_t Xoshiro256::next() {
  const std::uint64_t result = std::rotl(state_[1] * 5, 7) * 9;
  // Saved now, because state_[1] changes before this value is used.
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = std::rotl(state_[3], 45);
  return result;
}

}  // namespace avatar::random

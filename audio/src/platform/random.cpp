#include "platform/random.h"

#include "platform/thread_pool.h"

namespace kyxa {

namespace {

// Spreads a seed over the whole state, so that small seeds start well mixed.
std::uint64_t splitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

Random::Random(std::uint64_t seed) {
  s0_ = splitMix(seed);
  s1_ = splitMix(seed);
}

void Random::seedFromClock() {
  std::int64_t nanoseconds = 0;
  getTimeNanoseconds(nanoseconds);
  const auto t = std::uint64_t(nanoseconds);
  s0_ = t * 1664525ull + 1013904223ull;
  s1_ = s0_ * 1664525ull + 1013904223ull;
}

}  // namespace kyxa

#pragma once

#include <cstdint>

// The face's random draws: one process-wide 32-bit Mersenne Twister, seeded from the
// system's random source on first use. Host thread only.
namespace kyxavatar {

// a + u (b - a), u uniform in [0, 1) with 24 bits of randomness.
float RandomRange(float a, float b);
// A normal draw of the mean and deviation, its magnitude when absolute is set. A first
// uniform draw of 0 is drawn again.
float GaussianRandom(float mean, float deviation, bool absolute);
// Restarts the generator from a fixed seed, so that tests run on known draws.
void SeedRandomRange(std::uint32_t seed);

}  // namespace kyxavatar

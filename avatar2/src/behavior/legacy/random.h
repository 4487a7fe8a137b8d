#pragma once

#include <cstdint>

// The random numbers of the legacy gaze and blink: one process-wide Mersenne Twister,
// seeded from the operating system's random device on first use.
namespace avatar::behavior::legacy {

// u x (b - a) + a for a uniform u in [0, 1).
float randomUniform(float a, float b);
// sqrt(-2 ln u1) x u2 x spread + mean for uniform u1 and u2 drawn in that order; made
// non-negative when absolute is set.
float randomSpread(float mean, float spread, bool absolute);

// For tests only: re-seeds the engine.
void reseedRandom(std::uint32_t seed);

}  // namespace avatar::behavior::legacy

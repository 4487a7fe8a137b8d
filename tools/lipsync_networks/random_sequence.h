#pragma once

#include <cstdint>

namespace lipsync_speech {

// The generator's random numbers: a 32-bit linear congruential sequence, so that every
// machine draws the same ones from the same seed.
struct Random {
  std::uint32_t state;
  std::uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state;
  }
  // Uniform in [low, high), from the top 24 bits of the next number.
  float between(float low, float high) {
    return low + (high - low) * static_cast<float>(next() >> 8) / 16777216.0f;
  }
};

}  // namespace lipsync_speech

#pragma once

#include <cstdint>

namespace kyxa {

// Gain of a source of the given radius between a near and a far distance: 1 up to
// near, falling to about 0.0025 at far, 0 beyond.
float computeRangeAttenuation(float distance, float radius, float nearDistance, float farDistance);
// Copies count floats taking every step-th source value.
void deinterleaveChannel(float* destination, const float* source, std::uint64_t count, std::uint64_t step);

}  // namespace kyxa

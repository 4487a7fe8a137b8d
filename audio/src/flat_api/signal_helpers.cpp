/*
 * Distance gain and channel extraction, as stateless functions.
 */
#include "flat_api/signal_helpers.h"

#include <cmath>
#include <cstring>

namespace kyxa {

float computeRangeAttenuation(float distance, float radius, float nearDistance, float farDistance) {
  const float x = distance > radius ? distance - radius : 0.0f;
  if (x < nearDistance) return 1.0f;
  if (x > farDistance || farDistance - nearDistance <= 0.00001f) return 0.0f;
  // t runs from 0 at near to 100 at far: with near 1 and far 11, x = 6 gives t = 50 and a gain of
  // about 0.005.
  const float t = (x - nearDistance) * 100.0f / (farDistance - nearDistance);
  return 0.25f / std::sqrt(t * t + 0.0625f);
}

void deinterleaveChannel(float* destination, const float* source, std::uint64_t count, std::uint64_t step) {
  if (step == 1) {
    if (count) std::memcpy(destination, source, count * sizeof(float));
    return;
  }
  for (std::uint64_t i = 0; i < count; ++i) destination[i] = source[i * step];
}

}  // namespace kyxa

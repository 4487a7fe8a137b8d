/*
 * Turns a source's distance into a gain: a window over the near to far range, divided as the mode
 * asks, or the value of the source's callback.
 */
#include "rendering/source_attenuation.h"

#include <algorithm>
#include <cmath>

#include "geometric/records.h"

namespace kyxa {

float evaluateAttenuation(kyxAudioSource2_& source, float distance, float offset, float scale) {
  const float near = source.nearDistance * scale;
  const float far = source.farDistance * scale;
  const float x = std::max(distance, near);
  const float h = std::min(x, far) - near;
  float window = 1.0f;
  if (far > near) {
    const float r = h / (far - near);
    const float r2 = r * r;
    // Near 1, far 5 and distance 3 give r = 0.5 and a window of 0.9375^2, about 0.879; at far it
    // reaches 0.
    window = (1.0f - r2 * r2) * (1.0f - r2 * r2);
  }
  switch (source.attenuationMode) {
    case 1: return window;
    case 2: return window / (h + offset);
    case 3: return window / (h * h + offset);
    case 5:
      // The callback gets unscaled distances, and its result takes neither window nor offset.
      if (source.attenuationCallback) return source.attenuationCallback(&source, source.nearDistance, source.farDistance, h / scale);
      [[fallthrough]];
    default: return window / std::sqrt(h * h + offset);
  }
}

}  // namespace kyxa

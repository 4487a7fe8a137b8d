/*
 * Samples all tags of a clip by linear interpolation between neighbouring rows of values.
 */
#include "animation/TaggedClip.h"

#include <algorithm>
#include <cmath>

namespace animation {

bool TaggedClip::sampleTags(float phase, std::unordered_map<std::uint64_t, float>& out) const {
  // Written as a negated range test so that a NaN phase fails too.
  if (!(phase >= 0.0f && phase <= 1.0f)) return false;
  const std::size_t tags = tagIds.size();
  if (tags == 0) return true;
  // With 5 samples, phase 0.6 gives p = 2.4: rows 2 and 3, mixed with t = 0.4.
  const float p = phase * static_cast<float>(std::max(numSamples - 1, 0));
  const auto lo = static_cast<std::size_t>(std::floor(p));
  const auto hi = static_cast<std::size_t>(std::ceil(p));
  const float t = p - std::floor(p);
  if ((hi + 1) * tags > values.size()) return false;
  for (std::size_t k = 0; k < tags; ++k) {
    const float a = values[lo * tags + k];
    out[tagIds[k]] = a + (values[hi * tags + k] - a) * t;
  }
  return true;
}

}  // namespace animation

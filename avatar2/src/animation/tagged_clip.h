#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace animation {

// Per-sample float tags of a clip, sample-major.
struct TaggedClip {
  // Writes every tag's value at the phase (in [0, 1]) into values (a map from the tag
  // ids to floats) under its id; false, writing nothing, when the phase is outside
  // [0, 1] or the clip lacks the samples it needs.
  template <class Values>
  bool sampleTags(float phase, Values& values) const;

  std::string name;
  std::string animationName;
  std::uint16_t hierarchyVersion = 0;
  std::string hierarchyName;
  std::int32_t numSamples = 0;
  float sampleDeltaTimeSecs = 0.0f;
  std::vector<std::uint64_t> tagIds;
  std::vector<float> values;
};

template <class Values>
bool TaggedClip::sampleTags(float phase, Values& out) const {
  if (!(phase >= 0.0f && phase <= 1.0f)) return false;
  const std::size_t tags = tagIds.size();
  if (tags == 0) return true;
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

#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace animation {

// Per-sample float tags of a clip, sample-major.
struct TaggedClip {
  // Writes every tag's value at the phase (in [0, 1]) into the map under its id.
  bool sampleTags(float phase, std::unordered_map<std::uint64_t, float>& values) const;

  std::string name;
  std::string animationName;
  std::uint16_t hierarchyVersion = 0;
  std::string hierarchyName;
  std::int32_t numSamples = 0;
  float sampleDeltaTimeSecs = 0.0f;
  std::vector<std::uint64_t> tagIds;
  std::vector<float> values;
};

}  // namespace animation

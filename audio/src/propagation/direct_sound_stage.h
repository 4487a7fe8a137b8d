#pragma once

#include <cstdint>

namespace kyxa {

struct PropagationState;

// What the direct-sound stage reads of the context.
struct DirectSoundSettings {
  std::uint32_t flags = 0xd7859ff;  // 0x1 / 0x400 on, 0x80 smoothing, 0x1002 blend, 0x1000000 warp
  float qualityFactor = 1.0f;
  float sampleBase = 500.0f;
  float riseTime = 1.5f;
  float fallTime = 1.5f;
  float responseLength = 1.0f;
  float binLength = 1.0f;
  float rayOffsetMetres = 0.0001f;
  bool writesResult = false;  // a scene result half is written this update
};

// Evaluates the direct sound of every listener's virtual sources into their groups
// and, on full publishes, hands each group's direct response to its published copy;
// with direct sound off it empties them instead.
void publishGroupResponses(PropagationState& state, const DirectSoundSettings& settings, float dt, bool full);

}  // namespace kyxa

#pragma once

#include <cstdint>

// The payloads of the legacy gaze's events.
namespace avatar::behavior_legacy::events {

// "OnGazeTargetChanged": the new target, -1 for none.
struct GazeTargetInfo {
  std::int64_t targetId = -1;
  bool quick = false;
};
static_assert(sizeof(GazeTargetInfo) == 16);

// "OnSaccade": where the gaze point jumps from and to, and how long the jump takes.
struct SaccadeInfo {
  float from[3];
  float to[3];
  float duration;
};
static_assert(sizeof(SaccadeInfo) == 28);

}  // namespace avatar::behavior_legacy::events

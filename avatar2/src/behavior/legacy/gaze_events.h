#pragma once

#include <cstddef>
#include <cstdint>

#include "core/events/payload_blocks.h"

// The payloads of the legacy gaze's events. Each is larger than the payload buffer
// inside an event, so their blocks come from the event system's payload list.
namespace avatar::behavior::legacy::events {

// "OnGazeTargetChanged": the new target, -1 for none.
struct GazeTargetInfo {
  std::int64_t targetId = -1;
  bool quick = false;

  static void* operator new(std::size_t size) { return ::events::takePayloadBlock(size); }
  static void operator delete(void* block, std::size_t size) noexcept { ::events::givePayloadBlock(block, size); }
};
static_assert(sizeof(GazeTargetInfo) == 16);

// "OnSaccade": where the gaze point jumps from and to, and how long the jump takes.
struct SaccadeInfo {
  float from[3];
  float to[3];
  float duration;

  static void* operator new(std::size_t size) { return ::events::takePayloadBlock(size); }
  static void operator delete(void* block, std::size_t size) noexcept { ::events::givePayloadBlock(block, size); }
};
static_assert(sizeof(SaccadeInfo) == 28);

}  // namespace avatar::behavior::legacy::events

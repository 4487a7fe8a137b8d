#pragma once

#include <cstdint>

namespace kyxa {

struct PropagationState;

// What the virtual sources read of the context.
struct VirtualSourceSettings {
  std::uint32_t flags = 0xd7859ff;  // 0x80 smoothing, 0x20 slew-limited range
  float decayTime = 3.0f;
  float defaultStep = 0.05f;
  float coarseWeight = 0.1f;
};

// Makes each listener's live groups its virtual-source entries, in pool order, and
// the active-group list in the same order; refreshes the groups of full publishes
// and new groups (smoothing factor, refresh count, maximum delay, listener factor).
void buildVirtualSources(PropagationState& state, const VirtualSourceSettings& settings, float step, bool full);

}  // namespace kyxa

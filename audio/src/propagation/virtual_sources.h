#pragma once

#include <cstdint>

namespace kyxa {

struct PropagationState;
struct SourceEntry;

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

// The member's pattern data passes to its group's virtual source; its mode, shape and
// axes too when the virtual source takes the member's frame (a lone member without
// shapes). Others keep directivity mode 0: their frame is the world's, not the
// member's.
void copyMemberDirectivity(const SourceEntry& member, bool sharesFrame, SourceEntry& v);

}  // namespace kyxa

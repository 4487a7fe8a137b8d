#pragma once

#include <cstdint>

namespace kyxa {

struct PropagationState;
struct SourceGroup;
struct SourceState;
struct ListenerState;

// What grouping reads of the context.
struct GroupSettings {
  std::uint32_t flags = 0xd7859ff;  // 0x100 groups sources; without 0x1 the angles widen
  float joinOverlap = 0.5f;
  float leaveOverlap = 0.1f;
  float joinAngleDegrees = 10.0f;
  float leaveAngleDegrees = 12.0f;
  float angleFactor = 4.0f;
  std::uint32_t blockLength = 512;
  float sampleRate = 44100.0f;
  std::uint32_t shOrder = 1;
};

// Re-validates every group's members against this update's states, drops members
// that left their group's room or view, and frees (full) or retires (quick) groups
// left without members or listener; then refreshes every group's statistics.
void cleanupSourceGroups(PropagationState& state, const GroupSettings& settings, bool full);
// Places every source of this update into a group of every listener: it stays,
// moves to a better group, joins one, or gets a new one.
void groupSources(PropagationState& state, const GroupSettings& settings, bool full);

// Whether a source should leave its group, and the better group it could join (whose
// statistics then take the source in).
bool leavesGroup(const SourceState& source, const ListenerState& listener, const SourceGroup& group,
                 const GroupSettings& settings);
bool findBetterGroup(PropagationState& state, SourceState& source, const ListenerState& listener,
                     const SourceGroup* current, const GroupSettings& settings, SourceGroup*& best);

void computeGroupStatistics(SourceGroup& group);

}  // namespace kyxa

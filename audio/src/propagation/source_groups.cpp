/*
 * Divides the sources heard by each listener into groups that are rendered as one virtual source.
 * The cleanup pass checks existing groups against the current update's states, and the grouping
 * pass then keeps, moves, joins or creates a group for each listener and source pair. Membership
 * is recorded on both sides, in the source state and in the group, and each record holds the index
 * of its partner, so the helpers must change both together. Room overlap and apparent size decide
 * the moves, using the boxes and means stored in the group.
 */
#include "propagation/source_groups.h"

#include <cmath>
#include <new>

#include "propagation/group_geometry.h"
#include "propagation/propagation_state.h"

namespace kyxa {
namespace {

constexpr float kDegrees = 0.017453292f;

// Scales the join and leave angles alike: without flag 0x1 a factor of 4 turns 10 and 12 degrees
// into 40 and 48.
float angleScale(const GroupSettings& settings) { return (settings.flags & 0x1u) ? 1.0f : settings.angleFactor; }

// The outputs may be the same arrays as the inputs, since each component is read before it is
// written. findBetterGroup relies on this to grow a group's box in place.
void unite(const float aMin[4], const float aMax[4], const float bMin[4], const float bMax[4], float outMin[4],
           float outMax[4]) {
  for (int i = 0; i < 4; ++i) {
    outMin[i] = std::fmin(aMin[i], bMin[i]);
    outMax[i] = std::fmax(aMax[i], bMax[i]);
  }
}

// The apparent size of the union of the source's box and the group's bounds.
float unionSize(const SourceState& source, const SourceGroup& group, const ListenerState& listener) {
  float lo[4], hi[4];
  unite(source.boundsMin, source.boundsMax, group.boundsMin, group.boundsMax, lo, hi);
  return apparentSize({lo, hi}, {listener.boundsMin, listener.boundsMax});
}

GroupBox roomOf(const SourceState& s) { return {s.room.minimum, s.room.maximum}; }
GroupBox roomOf(const ListenerState& s) { return {s.room.minimum, s.room.maximum}; }
GroupBox roomOf(const SourceGroup& g) { return {g.roomMin, g.roomMax}; }

// Fills the gap with the last member, so the order of members is not kept, and tells the moved
// member's source its new index. The removed member's own membership record is left to the caller.
// The state can be null during cleanup, where unseen members lose theirs before removal.
void removeMember(SourceGroup& group, std::uint32_t index) {
  group.members[index] = group.members.back();
  group.members.pop_back();
  if (index < group.members.size()) {
    const GroupMember& moved = group.members[index];
    if (moved.state) moved.state->memberships[moved.membership].member = index;
  }
}

// The mirror image of removeMember. It writes into the group of the moved record, so each group
// named by a membership must still exist.
void removeMembership(SourceState& source, std::uint32_t index) {
  source.memberships[index] = source.memberships.back();
  source.memberships.pop_back();
  if (index < source.memberships.size()) {
    const GroupMembership& moved = source.memberships[index];
    moved.group->members[moved.member].membership = index;
  }
}

// Takes the source out of the group: both records go, their partners re-pointed.
void leave(SourceState& source, std::uint32_t membership) {
  // Copied, because removeMembership overwrites or drops this slot before the group and member
  // index are used.
  const GroupMembership record = source.memberships[membership];
  removeMembership(source, membership);
  removeMember(*record.group, record.member);
}

// Adds both partner records or neither. Reserving first means the final push_back cannot fail
// after the group has already taken the member. The group's box and means are not touched here:
// findBetterGroup or createGroup has already accounted for the source.
bool join(SourceState& source, SourceGroup& group, const void* listener) {
  const std::uint32_t id = source.id;
  try {
    source.memberships.reserve(source.memberships.size() + 1);
    group.members.push_back({id, &source, std::uint32_t(source.memberships.size())});
  } catch (const std::bad_alloc&) {
    return false;
  }
  source.memberships.push_back({&group, listener, std::uint32_t(group.members.size() - 1)});
  return true;
}

void freeGroup(PropagationState& state, SourceGroup& group) {
  // Read before the reset, which destroys the group that the reference names.
  const std::uint32_t slot = group.slot;
  state.groups[slot].reset();
  // The slot is reused rather than erased, so the other groups keep their indices.
  state.freeGroupSlots.push_back(slot);
  --state.liveGroups;
}

// Seeds the box and room means from the source, so the group can be compared with others at once.
// The source is not yet a member; the caller must join it. Returns null when allocation fails.
SourceGroup* createGroup(PropagationState& state, SourceState& source, ListenerState& listener,
                         const GroupSettings& settings) {
  std::uint32_t slot;
  try {
    if (!state.freeGroupSlots.empty()) {
      slot = state.freeGroupSlots.back();
      state.freeGroupSlots.pop_back();
    } else {
      slot = std::uint32_t(state.groups.size());
      state.groups.emplace_back();
    }
    state.groups[slot] = std::make_unique<SourceGroup>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  ++state.liveGroups;
  SourceGroup& group = *state.groups[slot];
  const SourceEntry& entry = *source.entry;
  group.slot = slot;
  group.response.flags = (entry.flags & 0x40u) ? 1u : 2u;
  group.flags = entry.flags;
  group.listenerState = &listener;
  group.listener = listener.entry ? listener.entry->listener : nullptr;
  // The smaller of the two limits applies; a listener without an entry leaves the source's own.
  group.maximumDelay = group.maximumDelayTarget =
      std::fmin(listener.entry ? listener.entry->maximumDelay : entry.maximumDelay, entry.maximumDelay);
  EnergyResponse& response = group.response;
  response.binAllocator = response.coarseAllocator = &state.allocator;
  response.samplesPerBin = settings.blockLength;
  response.reciprocalSamplesPerBin = 1.0f / float(settings.blockLength);
  response.fineRate = settings.sampleRate;
  response.defaultOrder = response.coarseOrder = settings.shOrder;
  // One coarse step spans two blocks: 44100 / (2 x 512) is about 43 per second.
  response.coarseRate = settings.sampleRate / (2.0f * float(settings.blockLength));
  for (int i = 0; i < 4; ++i) {
    group.boundsMin[i] = entry.boundsMin[i];
    group.boundsMax[i] = entry.boundsMax[i];
    group.roomMin[i] = source.room.minimum[i];
    group.roomMax[i] = source.room.maximum[i];
    group.meanReflectance[i] = source.room.reflectance[i];
  }
  group.pinned = (entry.flags & 0x10u) ? 1 : 0;
  return &group;
}

// The address is only compared as a key and never followed, so a listener that no longer exists
// simply yields null.
ListenerState* findListener(PropagationState& state, const void* listener) {
  for (auto& slot : state.listeners) {
    if (slot.key == std::uint64_t(reinterpret_cast<std::uintptr_t>(listener))) return slot.state.get();
  }
  return nullptr;
}

}  // namespace

// An empty group keeps its previous values. Each member must have a state, which is why cleanup
// removes the null ones first. Boxes come from this update's entry where there is one, otherwise
// from the state.
void computeGroupStatistics(SourceGroup& group) {
  const std::size_t n = group.members.size();
  if (n == 0) return;
  bool first = true;
  for (int i = 0; i < 4; ++i) group.roomMin[i] = group.roomMax[i] = group.meanReflectance[i] = 0.0f;
  for (const GroupMember& member : group.members) {
    const SourceState& s = *member.state;
    const float* lo = s.entry ? s.entry->boundsMin : s.boundsMin;
    const float* hi = s.entry ? s.entry->boundsMax : s.boundsMax;
    for (int i = 0; i < 4; ++i) {
      group.boundsMin[i] = first ? lo[i] : std::fmin(group.boundsMin[i], lo[i]);
      group.boundsMax[i] = first ? hi[i] : std::fmax(group.boundsMax[i], hi[i]);
      group.roomMin[i] += s.room.minimum[i] / float(n);
      group.roomMax[i] += s.room.maximum[i] / float(n);
      group.meanReflectance[i] += s.room.reflectance[i] / float(n);
    }
    first = false;
  }
}

// A source leaves when its room overlaps the group's too little, or when the union looks too wide
// from a listener whose room touches the group's. The limits are looser than those for joining: by
// default an overlap of 0.5 is needed to join, but only one below 0.1 forces a source out, so
// borderline sources do not flip between groups.
bool leavesGroup(const SourceState& source, const ListenerState& listener, const SourceGroup& group,
                 const GroupSettings& settings) {
  if (overlapRatio(roomOf(source), roomOf(group)) < settings.leaveOverlap) return true;
  const float leaveAngle = settings.leaveAngleDegrees * angleScale(settings) * kDegrees;
  return fastAsin(unionSize(source, group, listener)) > leaveAngle && boxesTouch(roomOf(listener), roomOf(group));
}

// On success the chosen group's box and means already include the source, so the caller must
// follow with a join. Sources with flag 0x10 are never moved, and a group created for one is
// pinned so that others cannot enter it.
bool findBetterGroup(PropagationState& state, SourceState& source, const ListenerState& listener,
                     const SourceGroup* current, const GroupSettings& settings, SourceGroup*& best) {
  best = nullptr;
  if (!source.entry || (source.entry->flags & 0x10u)) return false;
  float h = std::sin(0.5f * settings.joinAngleDegrees * angleScale(settings) * kDegrees);
  float o = settings.joinOverlap;
  // A move must not reduce the overlap the source already has, and must normally shrink the
  // apparent size as well.
  if (current) {
    o = std::fmax(o, overlapRatio(roomOf(source), roomOf(*current)));
    h = std::fmin(h, unionSize(source, *current, listener));
  }
  for (auto& slot : state.groups) {
    SourceGroup* q = slot.get();
    if (!q || q == current || q->listenerState != &listener || q->pinned || q->retired) continue;
    const float v = overlapRatio(roomOf(source), roomOf(*q));
    if (v < o) continue;
    const float k = unionSize(source, *q, listener);
    // The size test is waived when the listener's room does not touch the group's. Each accepted
    // candidate resets both limits: after one with overlap 0.6, another with 0.55 is skipped even
    // if it looks smaller.
    if (k < h || !boxesTouch(roomOf(listener), roomOf(*q))) {
      best = q;
      h = k;
      o = v;
    }
  }
  if (!best) return false;
  // Running mean with the count before joining: three members with mean 2 and a new value of 6
  // give (3 x 2 + 6) / 4 = 3.
  const float n = float(best->members.size());
  unite(source.boundsMin, source.boundsMax, best->boundsMin, best->boundsMax, best->boundsMin, best->boundsMax);
  for (int i = 0; i < 4; ++i) {
    best->roomMin[i] = (n * best->roomMin[i] + source.room.minimum[i]) / (n + 1.0f);
    best->roomMax[i] = (n * best->roomMax[i] + source.room.maximum[i]) / (n + 1.0f);
    best->meanReflectance[i] = (n * best->meanReflectance[i] + source.room.reflectance[i]) / (n + 1.0f);
  }
  return true;
}

void cleanupSourceGroups(PropagationState& state, const GroupSettings& settings, bool full) {
  for (auto& slot : state.groups) {
    SourceGroup* group = slot.get();
    if (!group) continue;
    group->isNew = 0;
    // Members whose source was not seen in this update drop out; a source state that
    // is still kept loses its membership too, so that it never names a freed group.
    for (GroupMember& member : group->members) {
      SourceState* s = state.findSourceState(member.sourceId);
      // An older stamp means the source was absent from this update.
      const bool seen = s && s->stamp >= state.updateStamp;
      if (s && !seen) removeMembership(*s, member.membership);
      member.state = seen ? s : nullptr;
    }
    // The index stays put after a removal, because the former last member now occupies it.
    for (std::uint32_t i = 0; i < group->members.size();) {
      if (group->members[i].state) {
        ++i;
      } else {
        removeMember(*group, i);
      }
    }
    ListenerState* listener = findListener(state, group->listener);
    if (!listener) {
      group->listenerState = nullptr;
      group->listener = nullptr;
    } else {
      group->listenerState = listener;
      for (std::uint32_t i = 0; i < group->members.size();) {
        GroupMember& member = group->members[i];
        // A lone member always stays. With grouping switched off, members leave until one remains.
        // The tests still see the box and means from before this pass, which are refreshed at the
        // end.
        const bool keep = group->members.size() == 1 ||
                          ((settings.flags & 0x100u) && !leavesGroup(*member.state, *listener, *group, settings));
        if (keep) {
          ++i;
          continue;
        }
        leave(*member.state, member.membership);
      }
    }
    // A quick update only marks the group, which findBetterGroup then passes over; a full one
    // detaches the remaining members before freeing it, as their memberships hold plain pointers
    // to it.
    if (group->retired || group->members.empty() || !group->listenerState) {
      if (full) {
        while (!group->members.empty()) leave(*group->members.back().state, group->members.back().membership);
        freeGroup(state, *group);
      } else {
        group->retired = 1;
      }
    }
  }
  for (auto& slot : state.groups) {
    if (slot) computeGroupStatistics(*slot);
  }
}

// Skips sources that are not in this update. A source has at most one group per listener, found by
// the listener's address.
void groupSources(PropagationState& state, const GroupSettings& settings, bool full) {
  const bool grouping = settings.flags & 0x100u;
  for (ListenerEntry& listenerEntry : state.publish.listeners) {
    ListenerState& listener = *listenerEntry.state;
    const void* key = listenerEntry.listener;
    state.forEachSourceState([&](SourceState& visited) {
      SourceState* source = &visited;
      if (source->stamp != state.updateStamp || !source->entry) return;
      std::uint32_t found = 0;
      while (found < source->memberships.size() && source->memberships[found].listener != key) ++found;
      SourceGroup* best = nullptr;
      if (found < source->memberships.size()) {
        SourceGroup* current = source->memberships[found].group;
        if (!grouping || !findBetterGroup(state, *source, listener, current, settings, best)) return;
        // Leaving comes before joining so that the source never holds two memberships for one
        // listener.
        leave(*source, found);
        // The old group's box and means still include the departed source until recomputed. If a
        // quick update empties the group, it waits for a later cleanup.
        if (!current->members.empty()) {
          computeGroupStatistics(*current);
        } else if (full) {
          freeGroup(state, *current);
        }
        join(*source, *best, key);
        return;
      }
      if (grouping && findBetterGroup(state, *source, listener, nullptr, settings, best)) {
        join(*source, *best, key);
        return;
      }
      if (SourceGroup* group = createGroup(state, *source, listener, settings)) join(*source, *group, key);
    });
  }
}

}  // namespace kyxa

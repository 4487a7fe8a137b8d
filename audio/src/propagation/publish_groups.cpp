/*
 * Takes the publish-side snapshot through the source group stages, each building on what the
 * earlier ones left in the state. A quick publish skips the room estimates and budgets and goes on
 * with the values it finds.
 */
#include "propagation/publish_groups.h"

#include "propagation/propagation_state.h"
#include "propagation/room_estimate.h"

namespace kyxa {

void publishSourceGroups(PropagationState& state, const PublishGroupSettings& settings, Random& random, float dt,
                         float accumulated, bool full, std::vector<GroupPriority>& priorities) {
  PropagationSnapshot& snapshot = state.publish;
  if (full) {
    state.forEachSourceState([&](SourceState& source) {
      // States not stamped by this update are passed over, and one without an entry has nothing to
      // estimate from.
      if (source.stamp >= state.updateStamp && source.entry)
        updateRoomEstimate(*source.entry, source.boundsMin, source.boundsMax, snapshot, random, dt, source.room);
    });
    for (ListenerEntry& entry : snapshot.listeners) {
      ListenerState& listener = *entry.state;
      updateRoomEstimate(entry, listener.boundsMin, listener.boundsMax, snapshot, random, dt, listener.room);
    }
  }
  cleanupSourceGroups(state, settings.grouping, full);
  groupSources(state, settings.grouping, full);
  if (full) assignGroupBudgets(state, settings.budget, settings.grouping.flags, priorities);
  // Comes last because there is one virtual source per active group, so the groups have to be
  // settled.
  buildVirtualSources(state, settings.virtualSources, accumulated, full);
}

}  // namespace kyxa

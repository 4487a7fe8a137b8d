#include "propagation/virtual_sources.h"

#include <cmath>

#include "propagation/group_budgets.h"
#include "propagation/propagation_state.h"

namespace kyxa {
namespace {

void refreshGroup(SourceGroup& group, const ListenerEntry& listener, const VirtualSourceSettings& settings, float step) {
  const float a = groupSmoothingFactor(settings.flags & 0x80u, step, group.refreshCount, settings.decayTime,
                                       settings.defaultStep);
  group.response.responseGain = a;
  group.response.coarseGain = a;
  for (EnergyBin& bin : group.response.bins) bin.gain = a;
  ++group.refreshCount;
  group.response.stamp = group.refreshCount;
  group.maximumDelay = groupRange(settings.flags & 0x20u, group.maximumDelay, group.maximumDelayTarget, step);
  float squares = 0.0f;
  for (const GroupMember& member : group.members) squares += member.state->entry->property12Squared;
  group.listenerFactor =
      group.members.empty() ? 0.0f : squares / float(group.members.size()) * listener.property10Squared;
}

}  // namespace

void buildVirtualSources(PropagationState& state, const VirtualSourceSettings& settings, float step, bool full) {
  PropagationSnapshot& snapshot = state.publish;
  snapshot.virtualSources.clear();
  snapshot.activeGroups.clear();
  snapshot.virtualSources.reserve(state.groups.size() * (snapshot.listeners.size() + 1));
  for (ListenerEntry& listener : snapshot.listeners) {
    listener.virtualSourceCount = 0;
    float longest = 0.0f;
    for (auto& slot : state.groups) {
      SourceGroup* group = slot.get();
      if (!group || group->retired || group->listener != listener.listener) continue;
      snapshot.activeGroups.push_back(group);
      if (full || group->isNew) refreshGroup(*group, listener, settings, step);
      longest = std::fmax(longest, group->maximumDelay);
      SourceEntry& v = snapshot.virtualSources.emplace_back();
      v.estimate = 0.0f;
      const std::size_t n = group->members.size();
      float longestMember = 0.0f, occlusion = 0.0f, power = 0.0f, connection = 0.0f;
      std::uint32_t flags = 0;
      for (const GroupMember& member : group->members) {
        const SourceEntry& e = *member.state->entry;
        if (n == 1) {
          for (int r = 0; r < 3; ++r)
            for (int i = 0; i < 4; ++i) {
              v.rotation[r][i] = e.rotation[r][i];
              v.inverseRotation[r][i] = e.inverseRotation[r][i];
            }
          for (int i = 0; i < 4; ++i) {
            v.position[i] = e.position[i];
            v.inverseTranslation[i] = e.inverseTranslation[i];
            v.localCentre[i] = e.localCentre[i];
          }
          v.radius = e.radius;
        }
        flags |= e.flags;
        connection += e.connectionProbability;
        power += e.soundPower;
        occlusion += e.occlusionWeight;
        v.estimate += e.estimate;
        v.property12Squared += e.property12Squared;
        v.nearDistance += e.nearDistance;
        v.farDistance += e.farDistance;
        for (int i = 0; i < 4; ++i) v.velocity[i] += e.velocity[i];
        longestMember = std::fmax(longestMember, e.maximumDelay);
        v.pattern = e.pattern;
        v.furtherValue = e.furtherValue;
      }
      if ((group->response.flags & 2u) && !group->isNew) connection *= settings.coarseWeight;
      if (full) group->totalPower = power;
      group->flags = flags;
      const float inverse = n ? 1.0f / float(n) : 0.0f;
      for (int i = 0; i < 4; ++i) v.velocity[i] *= inverse;
      v.estimate *= inverse;
      v.property12Squared *= inverse;
      v.connectionProbability = connection * inverse;
      v.maximumDelay = std::fmin(group->maximumDelay, longestMember);
      for (int i = 0; i < 4; ++i) {
        v.boundsMin[i] = group->boundsMin[i];
        v.boundsMax[i] = group->boundsMax[i];
      }
      v.soundPower = power;
      v.flags = flags;
      v.occlusionWeight = occlusion * inverse * listener.occlusionWeight;
      ++listener.virtualSourceCount;
    }
    if (listener.virtualSourceCount) listener.maximumDelay = std::fmin(longest, listener.maximumDelay);
  }
}

}  // namespace kyxa

/*
 * Runs the direct-sound evaluation for one update and passes its outcome on to the groups'
 * published data. One task object is filled with the settings shared by the whole update, then
 * pointed in turn at each qualifying virtual source of each listener. A run writes the group's
 * direct response, from which a full update takes the published copy and the time origin of the
 * group's energy response.
 */
#include "propagation/direct_sound_stage.h"

#include "propagation/direct_sound_task.h"
#include "propagation/propagation_state.h"

namespace kyxa {
namespace {

constexpr std::uint32_t kBlendFlags = 0x1002;

void evaluateDirectSound(PropagationState& state, const DirectSoundSettings& settings, float dt) {
  PropagationSnapshot& snapshot = state.publish;
  DirectSoundTask task;
  task.snapshot = &snapshot;
  const float base = state.publishScale * settings.qualityFactor * settings.sampleBase;
  task.rayOffset = settings.rayOffsetMetres * snapshot.unitsPerMetre;
  task.responseLength = settings.responseLength;
  task.binLength = settings.binLength;
  task.blend = (settings.flags & kBlendFlags) == kBlendFlags;
  task.warp = (settings.flags & 0x1000000u) != 0;
  const bool smoothing = settings.flags & 0x80u;
  task.gainRise = smoothing ? smoothingCoefficient(dt, settings.riseTime) : 1.0f;
  task.gainFall = smoothing ? smoothingCoefficient(dt, settings.fallTime) : 1.0f;
  std::size_t next = 0;
  for (const ListenerEntry& listener : snapshot.listeners) {
    const std::size_t first = next;
    // Virtual sources lie in listener order: counts of 2 and 3 give the first listener entries 0
    // and 1, the second 2 to 4.
    next += listener.virtualSourceCount;
    const bool traced = listener.flags & (0x4u | 0x40u);
    const float samples = base * listener.rayCountMultiplier;
    task.sampleCount = samples > 0.0f ? std::uint64_t(samples) : 0;
    for (std::size_t v = first; v < next && v < snapshot.virtualSources.size(); ++v) {
      SourceGroup& group = *snapshot.activeGroups[v];
      const SourceEntry& virtualSource = snapshot.virtualSources[v];
      if (!traced || !(virtualSource.flags & (0x4u | 0x200u))) {
        group.direct.empty();
        continue;
      }
      task.listener = &listener;
      task.virtualSource = &virtualSource;
      task.group = &group;
      task.run();
    }
  }
}

}  // namespace

void publishGroupResponses(PropagationState& state, const DirectSoundSettings& settings, float dt, bool full) {
  auto& groups = state.publish.activeGroups;
  if (!(settings.flags & (0x1u | 0x400u))) {
    for (SourceGroup* group : groups) {
      group->direct.empty();
      if (full) group->published.empty();
    }
    return;
  }
  // Must come before the evaluation, which blends against the second response filled here.
  if (full && (settings.flags & kBlendFlags) == kBlendFlags) {
    for (SourceGroup* group : groups) group->second.assign(group->earlyPath);
  }
  evaluateDirectSound(state, settings, dt);
  if (!full) return;
  for (SourceGroup* group : groups) {
    // With neither condition met, just the delay is refreshed and the rest of the published copy
    // stays as it was.
    if (!(group->response.flags & 1u) && !settings.writesResult) {
      group->published.minimumDelay = group->direct.minimumDelay;
    } else {
      group->published.assign(group->direct);
    }
    group->response.timeOrigin = group->published.minimumDelay;
  }
}

}  // namespace kyxa

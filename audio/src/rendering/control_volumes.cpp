/*
 * Turns authored box volumes into per-group late-reverb modifiers. For each listener in the
 * snapshot, the values at its box centre are computed once and averaged with those at the box
 * centre of each of its virtual sources; the result is written into the group's reverb records.
 * Groups and virtual sources are read by one running index, so both lists must keep the listeners'
 * order. Resetting writes neutral values through the same setter.
 */
#include "rendering/control_volumes.h"

#include <algorithm>
#include <cmath>

#include "geometric/box_bvh.h"
#include "geometric/records.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/source_group.h"

namespace kyxa {
namespace {

// ln(10) / 20, so exp(dB * this) turns 20 dB into a factor of 10.
constexpr float kDecibelToNeper = 0.115129255f;
// Just under ln of the largest float (about 88.72), so the exponential stays finite however large
// the summed levels are.
constexpr float kExponentLimit = 88.37626f;

// The weighted decay offset and level (dB) of the volumes whose world boxes meet the
// box, at the box centre; both 0 when no volume holds the centre.
struct VolumeValues {
  float decayOffset[4] = {0, 0, 0, 0};
  float level[4] = {0, 0, 0, 0};
};

// The volumes that may meet a box: the hierarchy's finds, in list order.
struct VolumeLookup {
  const std::vector<kyxAudioControlVolume_*>& volumes;
  const BoxBVH& hierarchy;
  std::vector<std::uint32_t>& hits;

  void find(const float boxMin[4], const float boxMax[4]) {
    hits.clear();
    // A hierarchy built over another number of volumes could return wrong indices, so every volume
    // becomes a candidate instead.
    if (!hierarchy.built() || hierarchy.builtCount() != volumes.size()) {
      for (std::uint32_t i = 0; i < volumes.size(); ++i) hits.push_back(i);
      return;
    }
    BVH::Box query;
    for (int c = 0; c < 3; ++c) query.minimum[c] = boxMin[c], query.maximum[c] = boxMax[c];
    hierarchy.collectBox(query, hits);
  }
};

VolumeValues valuesAt(VolumeLookup& lookup, const float boxMin[4], const float boxMax[4]) {
  float centre[3];
  for (int c = 0; c < 3; ++c) centre[c] = 0.5f * (boxMin[c] + boxMax[c]);
  VolumeValues values;
  float weights = 0.0f;
  lookup.find(boxMin, boxMax);
  for (const std::uint32_t hit : lookup.hits) {
    const kyxAudioControlVolume_* volume = lookup.volumes[hit];
    // Candidates may be the whole list, so the box overlap is tested here again; touching faces
    // count as meeting.
    bool meets = true;
    for (int c = 0; c < 3; ++c)
      meets = meets && volume->worldMinimum[c] <= boxMax[c] && volume->worldMaximum[c] >= boxMin[c];
    if (!meets) continue;
    float local[3];
    for (int c = 0; c < 3; ++c)
      local[c] = centre[0] * volume->inverse[0][c] + centre[1] * volume->inverse[1][c] +
                 centre[2] * volume->inverse[2][c] + volume->inverse[3][c];
    const float w = controlVolumeWeight(*volume, local);
    if (!(w > 0.0f)) continue;
    weights += w;
    for (int b = 0; b < 4; ++b) {
      // Squared weights over their plain sum make a lone volume fade in: weight 0.5 and value 10
      // give 0.25 * 10 / 0.5 = 5. Dividing by the sum of squares would give 10 right up to the
      // edge. Two volumes at weight 1 give their mean.
      values.decayOffset[b] += w * w * volume->bandValues[0][b];
      values.level[b] += w * w * volume->bandValues[1][b];
    }
  }
  if (weights > 0.0f)
    for (int b = 0; b < 4; ++b) {
      values.decayOffset[b] /= weights;
      values.level[b] /= weights;
    }
  return values;
}

void setModifiers(LateReverbParameters& reverb, const float offset[4], const float scale[4]) {
  std::copy_n(offset, 4, reverb.decayOffset);
  std::copy_n(scale, 4, reverb.energyScale);
}

// The group's late-reverb records: the traced one, and the scene lookup's when taken.
void setGroupModifiers(SourceGroup& group, const float offset[4], const float scale[4]) {
  setModifiers(group.lateReverb, offset, scale);
  if (group.sceneIRReverb.size() == 1) setModifiers(group.sceneIRReverb[0], offset, scale);
}

}  // namespace

float controlVolumeWeight(const kyxAudioControlVolume_& volume, const float local[3]) {
  float weight = 1.0f;
  for (int c = 0; c < 3; ++c) {
    // Written as a negated test so that a NaN coordinate also counts as outside.
    if (!(local[c] >= volume.minimum[c] && local[c] <= volume.maximum[c])) return 0.0f;
    const float fade = volume.fadeDistances[c];
    if (!(fade > 0.0f)) continue;
    // With a fade distance of 2, a point 0.5 inside the nearer face weighs 0.25; on the face
    // itself it weighs 0.
    const float inside = std::min(local[c] - volume.minimum[c], volume.maximum[c] - local[c]) / fade;
    weight = std::min(weight, std::clamp(inside, 0.0f, 1.0f));
  }
  return weight;
}

void applyControlVolumes(const std::vector<kyxAudioControlVolume_*>& volumes, const BoxBVH& hierarchy,
                         std::vector<std::uint32_t>& hits, PropagationSnapshot& snapshot) {
  VolumeLookup lookup{volumes, hierarchy, hits};
  std::uint32_t first = 0;
  for (const ListenerEntry& listener : snapshot.listeners) {
    // Clamped to the groups that remain, so a listener's stale count cannot run past the list and
    // `first` never exceeds its size.
    const std::uint32_t count =
        std::min<std::uint32_t>(listener.virtualSourceCount, std::uint32_t(snapshot.activeGroups.size()) - first);
    if (count == 0) continue;
    const VolumeValues heard = valuesAt(lookup, listener.boundsMin, listener.boundsMax);
    for (std::uint32_t g = first; g < first + count; ++g) {
      SourceGroup* group = snapshot.activeGroups[g];
      // A skipped group keeps the modifiers it already had.
      if (!group || g >= snapshot.virtualSources.size()) continue;
      // The update's copy of the group's bounds: a light publish rewrites the group's
      // own while the stage runs.
      const SourceEntry& source = snapshot.virtualSources[g];
      const VolumeValues emitted = valuesAt(lookup, source.boundsMin, source.boundsMax);
      float offset[4], scale[4];
      for (int b = 0; b < 4; ++b) {
        offset[b] = (emitted.decayOffset[b] + heard.decayOffset[b]) * 0.5f;
        // A listener at 12 dB and a source outside all volumes average to 6 dB, a scale of about
        // 2.
        const float exponent = (emitted.level[b] + heard.level[b]) * 0.5f * kDecibelToNeper;
        scale[b] = std::exp(std::clamp(exponent, -kExponentLimit, kExponentLimit));
      }
      setGroupModifiers(*group, offset, scale);
    }
    first += count;
  }
}

void resetControlVolumeModifiers(PropagationSnapshot& snapshot) {
  const float offset[4] = {0, 0, 0, 0}, scale[4] = {1, 1, 1, 1};
  for (SourceGroup* group : snapshot.activeGroups)
    if (group) setGroupModifiers(*group, offset, scale);
}

}  // namespace kyxa

/*
 * Turns the weighted sums gathered over a source's links into its reverb parameters and reflection
 * map. Both are divided by the weight sum and then blended into the values kept in the group, so
 * results change gradually between calls.
 */
#include <algorithm>

#include "propagation/scene_ir/scene_ir_query.h"
#include "propagation/source_group.h"

namespace kyxa {

void SceneIRQuery::finishGroup(SourceGroup& group, float weightSum, LinkAccumulators& links) const {
  if (group.sceneIRReverb.size() != 1) {
    if (!group.sceneIRReverb.resize(1)) return;
    group.sceneIRReverb[0] = LateReverbParameters{};
  }
  LateReverbParameters& reverb = group.sceneIRReverb[0];
  // The accumulator's slots 0 (A), 2 (E) and 4 to 7 (directions) in the record.
  float* const slots[6] = {reverb.decay,        reverb.energy,       reverb.direction[0],
                           reverb.direction[1], reverb.direction[2], reverb.direction[3]};
  constexpr int kWritten[6] = {0, 2, 4, 5, 6, 7};
  float targets[6][4] = {};
  for (int k = 0; k < 6; ++k) {
    for (int b = 0; b < 4; ++b) {
      if (weightSum > 0.0f)
        targets[k][b] = links.parameters[kWritten[k]][b] / weightSum;
      else
        targets[k][b] = k == 0 ? slots[0][b] : 0.0f;
    }
  }
  const bool direct = parameterSmoothing >= 1.0f || group.sceneIRFirstUse;
  for (int k = 0; k < 6; ++k) {
    for (int b = 0; b < 4; ++b) {
      float& value = slots[k][b];
      // With smoothing 0.25, a value of 8 and a target of 4 give 7.
      value = direct ? targets[k][b] : value + (targets[k][b] - value) * parameterSmoothing;
    }
  }
  group.sceneIRFirstUse = 0;

  PathEnergyMap& map = group.response.pathMap;
  const std::uint32_t stamp = group.response.stamp;
  map.decay(1.0f - reflectionBlend, stamp, 2);
  // Skipped without weight, which avoids dividing by 0 and leaves the old reflections to fade.
  if (weightSum > 0.0f) {
    links.reflections.decay(1.0f / weightSum, stamp, 2);
    map.addScaled(links.reflections, reflectionBlend);
  }
  const float none[4] = {0, 0, 0, 0};
  map.selectLoudest(none);
}

}  // namespace kyxa

#include <algorithm>

#include "propagation/scene_ir/scene_ir_query.h"
#include "propagation/source_group.h"

namespace kyxa {

void SceneIRQuery::finishGroup(SourceGroup& group, float weightSum, LinkAccumulators& links) const {
  if (group.sceneIRReverb.size() != 32) {
    if (!group.sceneIRReverb.resize(32)) return;
    std::fill(group.sceneIRReverb.data(), group.sceneIRReverb.data() + 32, 0.0f);
    std::fill(group.sceneIRReverb.data() + 12, group.sceneIRReverb.data() + 16, 1.0f);
  }
  float* slots = group.sceneIRReverb.data();
  constexpr int kWritten[] = {0, 2, 4, 5, 6, 7};
  float targets[8][4] = {};
  for (int slot : kWritten) {
    for (int b = 0; b < 4; ++b) {
      if (weightSum > 0.0f)
        targets[slot][b] = links.parameters[slot][b] / weightSum;
      else
        targets[slot][b] = slot == 0 ? slots[b] : 0.0f;
    }
  }
  const bool direct = parameterSmoothing >= 1.0f || group.sceneIRFirstUse;
  for (int slot : kWritten) {
    for (int b = 0; b < 4; ++b) {
      float& value = slots[4 * slot + b];
      value = direct ? targets[slot][b] : value + (targets[slot][b] - value) * parameterSmoothing;
    }
  }
  group.sceneIRFirstUse = 0;

  PathEnergyMap& map = group.response.pathMap;
  const std::uint32_t stamp = group.response.stamp;
  map.decay(1.0f - reflectionBlend, stamp, 2);
  if (weightSum > 0.0f) {
    links.reflections.decay(1.0f / weightSum, stamp, 2);
    map.addScaled(links.reflections, reflectionBlend);
  }
  const float none[4] = {0, 0, 0, 0};
  map.selectLoudest(none);
}

}  // namespace kyxa

/*
 * Polls the host's face pose and hands out its expression weights, beside a blend weight that
 * polling never touches.
 */
#include "tracking/input/face_pose_provider.h"

#include <algorithm>

#include "core/profiling/named_scope.h"

namespace input {

void FacePoseProvider::update() {
  const avatarSystem::profiling::NamedScope scope("FacePoseProvider::update", __FILE__, __LINE__);
  pose_.poll(record_.facePoseCallback, record_.context);
}

bool FacePoseProvider::copyExpressionWeights(std::vector<float>* weights) const {
  if (!pose_.isValid() || weights == nullptr) return false;
  const auto& source = pose_.pose().expressionWeights;
  // Replaces whatever size and content the list had.
  weights->assign(std::begin(source), std::end(source));
  return true;
}

// For example, 1.5 is stored as 1 and -0.2 as 0.
void FacePoseProvider::setLipSyncBlendWeight(float weight) { lipSyncBlendWeight_ = std::clamp(weight, 0.0f, 1.0f); }

}  // namespace input

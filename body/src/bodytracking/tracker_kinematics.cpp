/*
 * Wraps the kinematics library's joint lookups with signed indices, where -1 stands for a joint
 * the model lacks and is refused on use.
 */
#include "bodytracking/tracker_kinematics.h"

#include "bodytracking/log_channels.h"

#include <stdexcept>

namespace KYXBodyTracking {

kinetra::SkeletonState skeletonStateOf(const kinetra::Character& character, const kinetra::VectorXf& modelParameters) {
  return kinetra::SkeletonState(character.parameterTransform.apply(modelParameters), character.skeleton);
}

const kinetra::Affine3f& jointTransform(const kinetra::SkeletonState& state, int64_t jointIndex) {
  // The sign is tested before the cast, which would turn -1 into a huge unsigned value.
  if (jointIndex < 0 || static_cast<size_t>(jointIndex) >= state.jointState.size()) {
    XRLOG_LOG(bodyIkChannel, 2, "Unknown joint {}", jointIndex);
    throw std::runtime_error("Unknown joint idx");
  }
  // The reference points into state, so it must not outlive it; jointPosition returns a copy.
  return state.jointState[static_cast<size_t>(jointIndex)].transformation;
}

kinetra::Vector3f jointPosition(const kinetra::SkeletonState& state, int64_t jointIndex) {
  return jointTransform(state, jointIndex).translation();
}

int64_t jointIndexOf(const kinetra::Character& character, const char* name) {
  const size_t index = character.skeleton.getJointIndex(name);
  return index == kinetra::kInvalidIndex ? -1 : static_cast<int64_t>(index);
}

}  // namespace KYXBodyTracking

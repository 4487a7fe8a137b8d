#include "animation/pose_mask.h"

#include "animation/pose.h"

namespace animation {

bool PoseMask::setZeroEntries(Pose& pose) const {
  if (!pose.isCompatible(*this)) return false;
  math::Transform zero;
  zero.scale = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  for (std::size_t i = 0; i < jointMask.size(); ++i) {
    if (jointMask[i] == 0) continue;
    pose.jointTransforms[i] = zero;
    pose.setMask.jointMask[i] = 1;
  }
  for (std::size_t i = 0; i < floatMask.size(); ++i) {
    if (floatMask[i] == 0) continue;
    pose.floatValues[i] = 0.0f;
    pose.setMask.floatMask[i] = 1;
  }
  return true;
}

void PoseMask::invert() {
  for (auto& byte : floatMask) byte = byte == 0 ? 1 : 0;
  for (auto& byte : jointMask) byte = byte == 0 ? 1 : 0;
}

}  // namespace animation

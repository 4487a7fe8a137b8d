/*
 * Zero-fills the pose entries a mask includes and flips masks; VisemeLayer combines the two to
 * give an additive clip's missing entries a starting value.
 */
#include "animation/pose_mask.h"

#include "animation/flag_bytes.h"
#include "animation/flagged_entries.h"
#include "animation/pose.h"

namespace animation {

bool PoseMask::setZeroEntries(Pose& pose) const {
  if (!pose.isCompatible(*this)) return false;
  math::Transform zero;
  // Only x, y and z of the scale are zero; w stays 1.
  zero.scale = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  math::Transform* transforms = pose.jointTransforms.data();
  std::uint8_t* jointsSet = pose.setMask.jointMask.data();
  forEachFlagged(jointMask.data(), nullptr, jointMask.size(), [&](std::size_t i) {
    transforms[i] = zero;
    jointsSet[i] = 1;
  });
  float* floats = pose.floatValues.data();
  std::uint8_t* floatsSet = pose.setMask.floatMask.data();
  forEachFlagged(floatMask.data(), nullptr, floatMask.size(), [&](std::size_t i) {
    floats[i] = 0.0f;
    floatsSet[i] = 1;
  });
  return true;
}

// Nonzero bytes other than 1 are not restored by a second call: 7 becomes 0, then 1.
void PoseMask::invert() {
  invertFlags(floatMask.data(), floatMask.size());
  invertFlags(jointMask.data(), jointMask.size());
}

}  // namespace animation

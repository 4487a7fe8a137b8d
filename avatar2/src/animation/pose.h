#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "animation/pose_mask.h"
#include "animation/pose_space.h"
#include "core/math/transform.h"

namespace animation {

class Hierarchy;

// A transform per joint and a value per float channel of one hierarchy, each with a
// "set" flag, plus an additive flag and the space of the joint transforms.
class Pose {
 public:
  explicit Pose(const std::shared_ptr<const Hierarchy>& owner);
  Pose(std::int32_t jointCount, std::int32_t floatCount);

  bool isCompatible(const Pose& other) const;
  bool isCompatible(const PoseMask& mask) const;
  bool clearFlags();
  bool resetToDefault();
  void assignDefaultOverlaid(const Pose& other);
  void makeAdditiveIdentity();
  void convertToSpace(PoseSpace target);
  bool fillUnsetFromDefaultPose(const PoseMask& mask, bool fillJoints, bool fillFloats);
  // Copies the source's entries that the mask includes; false, with nothing changed,
  // when the mask or the source does not fit this pose.
  bool copyMaskedEntries(const PoseMask& mask, const Pose& source);
  bool overlaySetEntries(const Pose& source, const PoseMask* mask = nullptr);
  bool restrictToMask(const PoseMask& mask);
  bool copyIfCompatible(Pose& destination) const;
  void copyFrom(const Pose& other);
  // Copies and marks set every entry the other pose has set; false, with nothing
  // changed, when this pose has fewer joints or channels than the other.
  bool copyFlaggedJoints(const Pose& other);
  // out = inverse of every set entry of the additive input (this pose is out).
  bool invertAdditive(const Pose& input);
  // Moves the root by root * transform. In local space the other joints follow through
  // their parents; in the other spaces every joint moves rigidly with the root. A pose
  // without joints is left unchanged, with a warning.
  void transformRoot(const math::Transform& transform);
  // Set entries back to identity and 0, flags cleared, not additive, local space.
  void resetPooled();

  std::weak_ptr<const Hierarchy> hierarchy;
  std::vector<math::Transform> jointTransforms;
  std::vector<float> floatValues;
  PoseMask setMask;
  bool additive = false;
  PoseSpace space = PoseSpace::Local;
  float handScales[2] = {1.0f, 1.0f};
};

// A rotation renormalised; one of length 0 becomes the identity.
inline glm::quat normalizedOrIdentity(const glm::quat& rotation) {
  const float length = glm::length(rotation);
  return length > 0.0f ? rotation / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace animation

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "animation/pose.h"
#include "core/math/transform.h"

namespace animation {

class Hierarchy;

struct RetargetJointPair {
  std::int32_t sourceJoint;
  std::int32_t targetJoint;
  glm::quat rotationCorrection;
  bool copyTranslation;
};

// Maps poses of one hierarchy onto another through their retarget joint types: each
// mapped joint takes the source joint's character-space rotation, corrected for the two
// rest poses and reference axes; the root and hips also take its position.
class PoseRetargeter {
 public:
  // Both hierarchies must outlive the retargeter.
  PoseRetargeter(const Hierarchy& source, const Hierarchy& target);

  // False, with the target unchanged, when the target pose is not of the target
  // hierarchy. Otherwise the target pose is overwritten in local space, every entry set.
  bool retarget(const Pose& source, Pose& target);

  const std::vector<RetargetJointPair>& pairs() const { return pairs_; }
  const std::vector<std::int32_t>& affectedJoints() const { return affectedJoints_; }

 private:
  const Hierarchy* targetHierarchy_;
  std::vector<RetargetJointPair> pairs_;
  std::vector<std::int32_t> affectedJoints_;
  std::vector<math::Transform> scratch_;
  // The character-space copy of a source pose given in another space.
  std::optional<Pose> characterSource_;
};

// The point in the transform's local frame.
glm::vec3 inverseTransformPoint(const math::Transform& transform, const glm::vec3& point);

}  // namespace animation

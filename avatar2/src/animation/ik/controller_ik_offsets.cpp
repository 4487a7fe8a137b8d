/*
 * Finds the two hand target joints and computes an inverse offset for each, at construction from
 * the default pose if there is one and again whenever refresh is given new transforms.
 */
#include "animation/ik/controller_ik_offsets.h"

#include "animation/hierarchy.h"
#include "animation/pose.h"

namespace animation {

ControllerIkOffsets::ControllerIkOffsets(const Hierarchy& hierarchy, std::string_view left, std::string_view right) {
  joints = {hierarchy.findJointIndex(left), hierarchy.findJointIndex(right)};
  offsets = {math::Transform::identity(), math::Transform::identity()};
  if (hierarchy.defaultPose) refresh(hierarchy.defaultPose->jointTransforms);
}

void ControllerIkOffsets::refresh(const std::vector<math::Transform>& transforms) {
  for (std::size_t side = 0; side < 2; ++side) {
    const std::int32_t joint = joints[side];
    if (joint < 0 || static_cast<std::size_t>(joint) >= transforms.size()) continue;
    const math::Transform& t = transforms[static_cast<std::size_t>(joint)];
    // glm::quat takes w first, so this is the half turn about Y; the conjugate inverts a unit
    // rotation.
    const glm::quat turned = glm::conjugate(t.rotation * glm::quat(0.0f, 0.0f, 1.0f, 0.0f));
    math::Transform& offset = offsets[side];
    offset.rotation = normalizedOrIdentity(turned);
    // Undoes translation, rotation, then scale: with no rotation, translation (0, 2, 0) and scale
    // 2 give (0, -1, 0).
    offset.translation = glm::vec4(offset.rotation * -glm::vec3(t.translation) / glm::vec3(t.scale), 1.0f);
    offset.scale = glm::vec4(1.0f / glm::vec3(t.scale), 1.0f);
  }
}

}  // namespace animation

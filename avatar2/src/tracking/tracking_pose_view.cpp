/*
 * Fills local and character-space arrays from whichever of the two spaces the pose is stored in.
 * One forward pass is enough, because a joint reads only its parent's finished character-space
 * entry. The returned view points into this object's arrays, so a later rebuild can invalidate
 * pointers taken from it.
 */
#include "tracking/tracking_pose_view.h"

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "tracking/tracking_conversions.h"

namespace tracking {
namespace {

constexpr kyxAvatar2Transform kIdentity{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};

// parent composed with child: scales multiply, rotations multiply, the child's
// position is scaled, rotated and offset by the parent's.
kyxAvatar2Transform compose(const kyxAvatar2Transform& parent, const kyxAvatar2Transform& child) {
  const math::Transform p = toTransform(parent);
  const math::Transform c = toTransform(child);
  math::Transform result;
  result.scale = glm::vec4(glm::vec3(p.scale) * glm::vec3(c.scale), 1.0f);
  result.rotation = p.rotation * c.rotation;
  result.translation =
      glm::vec4(glm::vec3(p.translation) + p.rotation * (glm::vec3(p.scale) * glm::vec3(c.translation)), 1.0f);
  return toHostTransform(result);
}

}  // namespace

const kyxAvatar2TrackingPoseView& TrackingPoseView::update(const animation::Pose& pose) {
  // Only the pose's address is compared, so new contents in the same object show up only after
  // markStale.
  if (current_ && builtFor_ == &pose) return view_;
  const std::shared_ptr<const animation::Hierarchy> hierarchy = pose.hierarchy.lock();
  const std::size_t count = pose.jointTransforms.size();
  local_.resize(count + 1);
  character_.resize(count + 1);
  local_[0] = kIdentity;
  character_[0] = kIdentity;
  const auto parentEntry = [&](std::size_t i) -> std::size_t {
    const std::int32_t parent = hierarchy && i < hierarchy->parents.size() ? hierarchy->parents[i] : -1;
    // Entries are shifted by one: parent 2 is found in entry 3, while a root, a missing hierarchy
    // or a parent that is not an earlier joint leads to entry 0.
    return parent >= 0 && static_cast<std::size_t>(parent) < i ? static_cast<std::size_t>(parent) + 1 : 0;
  };
  if (pose.space == animation::PoseSpace::Local) {
    for (std::size_t i = 0; i < count; ++i) {
      local_[i + 1] = toHostTransform(pose.jointTransforms[i]);
      character_[i + 1] = compose(character_[parentEntry(i)], local_[i + 1]);
    }
  } else if (pose.space == animation::PoseSpace::Character) {
    for (std::size_t i = 0; i < count; ++i) {
      character_[i + 1] = toHostTransform(pose.jointTransforms[i]);
      local_[i + 1] =
          toHostTransform(toTransform(character_[parentEntry(i)]).inverseTimes(pose.jointTransforms[i]));
    }
  }
  view_ = kyxAvatar2TrackingPoseView{};
  view_.jointCount = static_cast<std::uint32_t>(count);
  // Skipping the identity entry makes the host's index 0 the pose's joint 0.
  view_.localTransforms = local_.data() + 1;
  view_.characterTransforms = character_.data() + 1;
  // The parents are borrowed from the hierarchy, so they last only as long as its owner keeps it.
  view_.parentIndices = hierarchy ? const_cast<std::int32_t*>(hierarchy->parents.data()) : nullptr;
  builtFor_ = &pose;
  current_ = true;
  return view_;
}

}  // namespace tracking

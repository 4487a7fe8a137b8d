/*
 * The constructor does the work that depends only on the two hierarchies: it pairs joints,
 * computes their rotation corrections and lists the target joints to visit. Each retarget call
 * then walks that list in ascending order, turning character-space source rotations into local
 * target ones. The walk needs parents to have lower indices than their children, and since the
 * scratch lists are members, one retargeter must not run two calls at once.
 */
#include "animation/pose_retargeter.h"

#include <algorithm>
#include <set>

#include "animation/hierarchy.h"
#include "animation/vector_rotation.h"

namespace animation {
namespace {

Pose characterRestPose(const Hierarchy& hierarchy) {
  Pose rest(static_cast<std::int32_t>(hierarchy.getJointCount()), hierarchy.getFloatCount());
  if (hierarchy.defaultPose) rest.copyFrom(*hierarchy.defaultPose);
  rest.hierarchy = hierarchy.self;
  rest.convertToSpace(PoseSpace::Character);
  return rest;
}

glm::vec3 referenceAxis(const Hierarchy& hierarchy) {
  return {hierarchy.referenceAxis[0], hierarchy.referenceAxis[1], hierarchy.referenceAxis[2]};
}

}  // namespace

// Undoes translation, rotation and scale in that order. The rotation must be unit length, since
// its conjugate serves as the inverse, and no scale may be zero. Unrotated, with translation
// (1,0,0) and scale 2, the point (5,0,0) gives (2,0,0).
glm::vec3 inverseTransformPoint(const math::Transform& transform, const glm::vec3& point) {
  const glm::vec3 local = glm::conjugate(transform.rotation) * (point - glm::vec3(transform.translation));
  return local / glm::vec3(transform.scale);
}

PoseRetargeter::PoseRetargeter(const Hierarchy& source, const Hierarchy& target) : targetHierarchy_(&target) {
  const Pose restS = characterRestPose(source);
  const Pose restT = characterRestPose(target);
  const glm::quat align = rotationBetweenVectors(referenceAxis(source), referenceAxis(target), {0.0f, 1.0f, 0.0f});
  for (std::int32_t type = 0; type < HierarchyIndexer::kRetargetTypeCount; ++type) {
    const std::int32_t s = source.indexer.getRetargetJointIndex(type);
    const std::int32_t t = target.indexer.getRetargetJointIndex(type);
    if (s < 0 || t < 0) continue;
    // Cancels the source's rest rotation and puts the target's in its place. With align as
    // identity, a source at rest at 0 degrees and now at 90, and a target at rest at 30, all about
    // one axis, give 120.
    const glm::quat correction = glm::conjugate(restS.jointTransforms[static_cast<std::size_t>(s)].rotation) *
                                 align * restT.jointTransforms[static_cast<std::size_t>(t)].rotation;
    pairs_.push_back({s, t, correction, type < 2});
  }
  // Stable, so among pairs sharing a target joint the lowest type stays first and wins in
  // retarget.
  std::stable_sort(pairs_.begin(), pairs_.end(),
                   [](const RetargetJointPair& a, const RetargetJointPair& b) { return a.targetJoint < b.targetJoint; });
  std::set<std::int32_t> affected;
  for (const RetargetJointPair& pair : pairs_) {
    // Climbs to the root, stopping early at a joint already listed, whose ancestors are then
    // listed too.
    for (std::int32_t joint = pair.targetJoint; joint >= 0 && affected.insert(joint).second;
         joint = target.parents[static_cast<std::size_t>(joint)]) {
    }
  }
  affectedJoints_.assign(affected.begin(), affected.end());
}

bool PoseRetargeter::retarget(const Pose& source, Pose& target) {
  const std::shared_ptr<const Hierarchy> owner = target.hierarchy.lock();
  if (!owner || owner.get() != targetHierarchy_) return false;
  const Pose* character = &source;
  if (source.space != PoseSpace::Character) {
    if (!characterSource_) characterSource_.emplace(0, 0);
    characterSource_->copyFrom(source);
    characterSource_->hierarchy = source.hierarchy;
    characterSource_->convertToSpace(PoseSpace::Character);
    character = &*characterSource_;
  }
  // Joints outside the affected list keep these values.
  if (owner->defaultPose) target.copyFrom(*owner->defaultPose);
  std::fill(target.setMask.jointMask.begin(), target.setMask.jointMask.end(), std::uint8_t{1});
  std::fill(target.setMask.floatMask.begin(), target.setMask.floatMask.end(), std::uint8_t{1});
  target.convertToSpace(PoseSpace::Local);

  const std::size_t jointCount = target.jointTransforms.size();
  scratch_.resize(jointCount + 1);
  scratch_[0] = math::Transform::identity();
  auto pair = pairs_.begin();
  for (const std::int32_t joint : affectedJoints_) {
    if (joint < 0 || static_cast<std::size_t>(joint) >= jointCount) continue;
    const auto o = static_cast<std::size_t>(joint);
    // Slots are shifted by one: a root's parent of -1 reads the identity in slot 0, and a parent
    // of 2 reads slot 3. Ancestors are listed too, so the slot was filled earlier in this walk.
    const math::Transform& parent = scratch_[static_cast<std::size_t>(owner->parents[o] + 1)];
    math::Transform& local = target.jointTransforms[o];
    if (pair != pairs_.end() && pair->targetJoint == joint) {
      const math::Transform& from = character->jointTransforms[static_cast<std::size_t>(pair->sourceJoint)];
      const glm::quat q = glm::conjugate(parent.rotation) * from.rotation * pair->rotationCorrection;
      const float length = glm::length(q);
      local.rotation = length > 0.0f ? q / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
      if (pair->copyTranslation)
        local.translation = glm::vec4(inverseTransformPoint(parent, glm::vec3(from.translation)), 1.0f);
      // Types mapping the same target joint: the first pair holds, the rest are passed.
      while (pair != pairs_.end() && pair->targetJoint == joint) ++pair;
    }
    // Unpaired ancestors are composed as well, so that joints below them see the right parent.
    scratch_[o + 1] = parent.compose(local);
  }
  return true;
}

}  // namespace animation

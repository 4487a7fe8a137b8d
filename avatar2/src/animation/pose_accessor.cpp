/*
 * Computes character-space transforms on demand in a pooled working copy of a pose, where a set
 * flag means that the joint is already in character space. A request climbs the parents to the
 * nearest finished joint and composes back down, so later requests reuse the shared ancestors.
 */
#include "animation/pose_accessor.h"

#include "animation/hierarchy.h"

namespace animation {

PoseAccessor::PoseAccessor(const Pose& source) {
  auto hierarchy = source.hierarchy.lock();
  workPose_ = hierarchy->acquirePooledPose();
  workPose_->copyFrom(source);
  // With no flag set, no joint counts as converted yet. This also drops the additive flag, hence
  // the next line.
  workPose_->clearFlags();
  workPose_->additive = source.additive;
  chain_.reserve(hierarchy->getJointCount());
}

const math::Transform& PoseAccessor::getCharacterSpaceTransform(std::int32_t joint) {
  auto hierarchy = workPose_->hierarchy.lock();
  if (joint < 0 || !hierarchy) return math::Transform::identity();
  auto& flags = workPose_->setMask.jointMask;
  auto& transforms = workPose_->jointTransforms;
  if (flags[static_cast<std::size_t>(joint)] == 1) return transforms[static_cast<std::size_t>(joint)];
  chain_.clear();
  std::int32_t k = joint;
  while (k >= 0 && flags[static_cast<std::size_t>(k)] == 0) {
    chain_.push_back(k);
    flags[static_cast<std::size_t>(k)] = 1;
    k = hierarchy->parents[static_cast<std::size_t>(k)];
  }
  if (k >= 0) chain_.push_back(k);
  // The last chain entry is a finished ancestor or a root, whose local transform already serves,
  // so composing starts one before it. For the chain 2, 1, 0, joint 1 is composed first, then
  // joint 2.
  for (std::size_t position = chain_.size() - 1; position-- > 0;) {
    auto& child = transforms[static_cast<std::size_t>(chain_[position])];
    child = transforms[static_cast<std::size_t>(chain_[position + 1])].compose(child);
    child.rotation = normalizedOrIdentity(child.rotation);
  }
  return transforms[static_cast<std::size_t>(joint)];
}

// Descendants computed earlier keep their results; those requested later build on the new
// transform.
void PoseAccessor::setCharacterSpaceTransform(std::int32_t joint, const math::Transform& transform) {
  workPose_->jointTransforms[static_cast<std::size_t>(joint)] = transform;
  workPose_->setMask.jointMask[static_cast<std::size_t>(joint)] = 1;
}

std::shared_ptr<const Hierarchy> PoseAccessor::lockHierarchy() const { return workPose_->hierarchy.lock(); }

}  // namespace animation

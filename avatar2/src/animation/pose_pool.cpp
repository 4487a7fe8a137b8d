/*
 * Keeps free lists of poses and masks, so that an item released after use serves the next acquire,
 * and makes a new one only when the matching list is empty. Items change hands by unique_ptr: the
 * pool holds no record of what is out, and whatever is not released is freed by its holder.
 */
#include "animation/pose_pool.h"

#include "animation/hierarchy.h"
#include "animation/layers/layer_stack.h"

namespace animation {

PosePool::PosePool(std::shared_ptr<const Hierarchy> hierarchy) : hierarchy_(std::move(hierarchy)) {}

// With an owner, the sizes are read at this moment; a stack without a hierarchy lends the counts
// of its output pose instead.
std::unique_ptr<Pose> PosePool::newPose() const {
  if (owner_ == nullptr) return std::make_unique<Pose>(hierarchy_);
  if (owner_->hierarchy()) return std::make_unique<Pose>(owner_->hierarchy());
  const Pose& output = owner_->outputPose();
  return std::make_unique<Pose>(static_cast<std::int32_t>(output.jointTransforms.size()),
                                static_cast<std::int32_t>(output.floatValues.size()));
}

std::unique_ptr<Pose> PosePool::acquire() {
  if (freePoses_.empty()) freePoses_.push_back(newPose());
  auto pose = std::move(freePoses_.back());
  freePoses_.pop_back();
  return pose;
}

void PosePool::release(std::unique_ptr<Pose> pose) {
  // The pose must not be null, as it is dereferenced here.
  pose->clearFlags();
  freePoses_.push_back(std::move(pose));
}

std::unique_ptr<PoseMask> PosePool::acquireMask() {
  if (freeMasks_.empty()) {
    if (owner_ != nullptr) {
      const Pose& output = owner_->outputPose();
      freeMasks_.push_back(std::make_unique<PoseMask>(static_cast<std::int32_t>(output.jointTransforms.size()),
                                                      static_cast<std::int32_t>(output.floatValues.size())));
    } else {
      freeMasks_.push_back(std::make_unique<PoseMask>(static_cast<std::int32_t>(hierarchy_->getJointCount()),
                                                      hierarchy_->getFloatCount()));
    }
  }
  auto mask = std::move(freeMasks_.back());
  freeMasks_.pop_back();
  return mask;
}

// Nothing is cleared, so a reused mask still holds its last user's entries.
void PosePool::releaseMask(std::unique_ptr<PoseMask> mask) { freeMasks_.push_back(std::move(mask)); }

}  // namespace animation

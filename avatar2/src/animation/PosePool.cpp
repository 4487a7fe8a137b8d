/*
 * Hands out poses and masks by unique pointer, the most recently released first, and allocates
 * only when the free list is empty.
 */
#include "animation/PosePool.h"

#include "animation/Hierarchy.h"

namespace animation {

PosePool::PosePool(std::shared_ptr<Hierarchy> hierarchy) : hierarchy_(std::move(hierarchy)) {}

std::unique_ptr<Pose> PosePool::acquire() {
  if (freePoses_.empty()) freePoses_.push_back(std::make_unique<Pose>(hierarchy_));
  auto pose = std::move(freePoses_.back());
  freePoses_.pop_back();
  return pose;
}

void PosePool::release(std::unique_ptr<Pose> pose) {
  // The pose is dereferenced unchecked, so it must not be null.
  pose->clearFlags();
  freePoses_.push_back(std::move(pose));
}

std::unique_ptr<PoseMask> PosePool::acquireMask() {
  if (freeMasks_.empty()) {
    freeMasks_.push_back(std::make_unique<PoseMask>(static_cast<std::int32_t>(hierarchy_->getJointCount()),
                                                    hierarchy_->getFloatCount()));
  }
  auto mask = std::move(freeMasks_.back());
  freeMasks_.pop_back();
  return mask;
}

// Masks go back as they are, so acquireMask can hand out one that still holds earlier values.
void PosePool::releaseMask(std::unique_ptr<PoseMask> mask) { freeMasks_.push_back(std::move(mask)); }

}  // namespace animation

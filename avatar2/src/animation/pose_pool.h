#pragma once

#include <deque>
#include <memory>

#include "animation/pose.h"
#include "animation/pose_mask.h"

namespace animation {

class Hierarchy;
class LayerStack;

// Temporary poses and masks for one evaluation of layers; not thread-safe. A pool
// owned by a layer stack sizes new poses and masks by the stack's current hierarchy.
class PosePool {
 public:
  explicit PosePool(std::shared_ptr<const Hierarchy> hierarchy);
  explicit PosePool(const LayerStack& owner) : owner_(&owner) {}

  std::unique_ptr<Pose> acquire();
  void release(std::unique_ptr<Pose> pose);
  std::unique_ptr<PoseMask> acquireMask();
  void releaseMask(std::unique_ptr<PoseMask> mask);
  // The hierarchy a pool made for one sizes its poses by; empty for a stack's pool.
  const std::shared_ptr<const Hierarchy>& hierarchy() const { return hierarchy_; }

 private:
  std::unique_ptr<Pose> newPose() const;

  const LayerStack* owner_ = nullptr;
  std::shared_ptr<const Hierarchy> hierarchy_;
  std::deque<std::unique_ptr<Pose>> freePoses_;
  std::deque<std::unique_ptr<PoseMask>> freeMasks_;
};

}  // namespace animation

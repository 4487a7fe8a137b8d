#pragma once

#include <deque>
#include <memory>

#include "animation/Pose.h"
#include "animation/PoseMask.h"

namespace animation {

class Hierarchy;

// Temporary poses and masks for one evaluation of layers; not thread-safe.
class PosePool {
 public:
  explicit PosePool(std::shared_ptr<Hierarchy> hierarchy);

  std::unique_ptr<Pose> acquire();
  void release(std::unique_ptr<Pose> pose);
  std::unique_ptr<PoseMask> acquireMask();
  void releaseMask(std::unique_ptr<PoseMask> mask);

 private:
  std::shared_ptr<Hierarchy> hierarchy_;
  std::deque<std::unique_ptr<Pose>> freePoses_;
  std::deque<std::unique_ptr<PoseMask>> freeMasks_;
};

}  // namespace animation

#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace animation {
class Pose;
}

namespace avatar::behavior {

// A thread-safe pool of poses of one hierarchy. Released poses are reset and reused
// last in, first out; poses still out when the pool goes are deleted on release.
class BehaviorPosePool {
 public:
  using Factory = std::function<animation::Pose*()>;
  using Reset = std::function<void(animation::Pose&)>;

  BehaviorPosePool(Factory factory, Reset reset);
  ~BehaviorPosePool();
  BehaviorPosePool(const BehaviorPosePool&) = delete;
  BehaviorPosePool& operator=(const BehaviorPosePool&) = delete;

  // A pooled pose, or empty when the factory answers none.
  std::shared_ptr<animation::Pose> acquire();

 private:
  void giveBack(animation::Pose* pose);

  Factory factory_;
  Reset reset_;
  std::mutex mutex_;
  std::deque<animation::Pose*> free_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace avatar::behavior

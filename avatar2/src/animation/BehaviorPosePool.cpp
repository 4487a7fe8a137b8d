/*
 * Lends poses through shared pointers whose deleter resets them and puts them back in the free
 * list.
 */
#include "animation/BehaviorPosePool.h"

#include "animation/Pose.h"

namespace avatar::behavior {

BehaviorPosePool::BehaviorPosePool(Factory factory, Reset reset)
    : factory_(std::move(factory)), reset_(std::move(reset)) {}

BehaviorPosePool::~BehaviorPosePool() {
  alive_.reset();
  for (animation::Pose* pose : free_) delete pose;
}

std::shared_ptr<animation::Pose> BehaviorPosePool::acquire() {
  animation::Pose* pose = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (!free_.empty()) {
      pose = free_.back();
      free_.pop_back();
    }
  }
  // The factory runs outside the lock, so a slow construction does not block other threads.
  if (pose == nullptr) pose = factory_();
  if (pose == nullptr) return {};
  // The deleter holds the token weakly, so poses still lent out cannot keep it from expiring with
  // the pool.
  std::weak_ptr<int> alive = alive_;
  return std::shared_ptr<animation::Pose>(pose, [this, alive](animation::Pose* p) {
    if (alive.expired()) {
      delete p;
    } else {
      giveBack(p);
    }
  });
}

void BehaviorPosePool::giveBack(animation::Pose* pose) {
  reset_(*pose);
  std::lock_guard lock(mutex_);
  free_.push_back(pose);
}

}  // namespace avatar::behavior

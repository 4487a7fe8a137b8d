#pragma once

#include <cstdint>
#include <memory>

#include "core/math/transform.h"

namespace animation {

class Hierarchy;
class Pose;

// Brings a head to a target by moving the pelvis below it, then optionally places the
// head itself on the target.
class SimpleHeadPelvisIkSolver {
 public:
  SimpleHeadPelvisIkSolver(std::shared_ptr<const Hierarchy> hierarchy, std::int32_t headJoint,
                           std::int32_t pelvisJoint);

  // target in character space; the pose is a local-space pose of the hierarchy. The
  // pelvis moves by the offset from the head's character-space position to the
  // target's; with setHead the head's local transform then puts it on the target.
  void solve(const math::Transform& target, Pose& pose, bool setHead) const;

 private:
  std::shared_ptr<const Hierarchy> hierarchy_;
  std::int32_t headJoint_;
  std::int32_t headParent_;
  std::int32_t pelvisJoint_;
  std::int32_t pelvisParent_;
};

}  // namespace animation

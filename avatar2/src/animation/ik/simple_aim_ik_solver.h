#pragma once

#include <cstdint>
#include <memory>

#include "core/math/transform.h"

namespace animation {

class Hierarchy;
class Pose;

// Turns one joint so that its X axis points at a target and puts a second joint on it.
class SimpleAimIkSolver {
 public:
  SimpleAimIkSolver(std::shared_ptr<const Hierarchy> hierarchy, std::int32_t originJoint, std::int32_t endJoint)
      : hierarchy_(std::move(hierarchy)), originJoint_(originJoint), endJoint_(endJoint) {}

  // target in character space; writes the local transforms of both joints.
  void solve(const math::Transform& target, Pose& pose) const;

 private:
  std::shared_ptr<const Hierarchy> hierarchy_;
  std::int32_t originJoint_;
  std::int32_t endJoint_;
};

}  // namespace animation

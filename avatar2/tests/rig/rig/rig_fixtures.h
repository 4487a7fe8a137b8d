/*
 * Supplies the small rigs and the transform helpers that the rig tests share. The rigs are built
 * in local space, so each joint position is an offset from its parent, and parents come before
 * their children in the joint lists. The helpers build test rotations and compare or validate
 * results.
 */
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "core/math/quaternion.h"
#include "test_rigs.h"

namespace rig_test {

using animation_test::at;
using animation_test::near;

// Components go in as x, y, z, w with the half angle: a quarter turn gives about (0, 0, 0.707,
// 0.707).
inline glm::quat aroundZ(float angle) { return math::quat(0, 0, std::sin(angle / 2), std::cos(angle / 2)); }
inline glm::quat aroundY(float angle) { return math::quat(0, std::sin(angle / 2), 0, std::cos(angle / 2)); }

// root(0) -> shoulder(1) -> elbow(2) -> wrist(3): a 3-joint chain above a root, with
// float channels "a" and "b". Arm lengths scale the two segments.
inline std::shared_ptr<animation::Hierarchy> chainRig(std::string name = "chain", float upper = 0.3f,
                                                      float lower = 0.25f) {
  // With the default lengths the wrist rests at (0.55, 1.5, 0) in character space.
  return animation::Hierarchy::create(std::move(name), 1, {"root", "shoulder", "elbow", "wrist"}, {"a", "b"},
                                      {-1, 0, 1, 2},
                                      {at(0, 0, 0), at(0, 1.5f, 0), at(upper, 0, 0), at(lower, 0, 0)},
                                      animation::PoseSpace::Local);
}

// root -> chest -> two arms (shoulder, elbow, wrist each side).
inline std::shared_ptr<animation::Hierarchy> twoArmRig(std::string name = "arms") {
  // Both shoulders name joint 1, the chest, as parent. The sides mirror each other in x, with the
  // wrists at 0.75 and -0.75.
  return animation::Hierarchy::create(
      std::move(name), 1, {"root", "chest", "l_shoulder", "l_elbow", "l_wrist", "r_shoulder", "r_elbow", "r_wrist"},
      {"out"}, {-1, 0, 1, 2, 3, 1, 5, 6},
      {at(0, 0, 0), at(0, 1.4f, 0), at(0.2f, 0, 0), at(0.3f, 0, 0), at(0.25f, 0, 0), at(-0.2f, 0, 0),
       at(-0.3f, 0, 0), at(-0.25f, 0, 0)},
      animation::PoseSpace::Local);
}

inline glm::vec3 position(const math::Transform& t) { return glm::vec3(t.translation); }

inline bool sameRotation(const glm::quat& a, const glm::quat& b, float tolerance = 1e-4f) {
  // The absolute value is needed because q and -q are the same rotation. For unit quaternions the
  // default tolerance admits a difference of about 0.028 radians.
  return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < tolerance;
}

inline bool finite(const math::Transform& t) {
  for (int i = 0; i < 4; ++i) {
    if (!std::isfinite(t.translation[i]) || !std::isfinite(t.scale[i]) || !std::isfinite(t.rotation[i])) return false;
  }
  return true;
}

}  // namespace rig_test

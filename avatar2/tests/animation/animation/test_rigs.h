/*
 * Supplies the small building blocks that rig tests share: a transform from a position and an
 * optional rotation, a four-joint hierarchy made of such transforms, and a tolerant comparison of
 * two transforms.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "animation/hierarchy.h"
#include "core/math/quaternion.h"

namespace animation_test {

inline math::Transform at(float x, float y, float z, glm::quat rotation = math::quat(0, 0, 0, 1)) {
  // The scale keeps the default of math::Transform.
  math::Transform t;
  t.rotation = rotation;
  t.translation = glm::vec4(x, y, z, 1.0f);
  return t;
}

// root -> a -> b, root -> c; floats "f0", "f1".
inline std::shared_ptr<animation::Hierarchy> smallRig(std::string name = "small", std::uint16_t version = 1) {
  return animation::Hierarchy::create(std::move(name), version, {"root", "a", "b", "c"}, {"f0", "f1"},
                                      {-1, 0, 1, 0},
                                      {at(0, 1, 0), at(1, 0, 0, math::quat(0, 0, 0.7071068f, 0.7071068f)),
                                       at(1, 0, 0), at(0, 0, 2)},
                                      animation::PoseSpace::Local);
}

inline bool near(const math::Transform& a, const math::Transform& b, float tolerance = 1e-4f) {
  for (int i = 0; i < 4; ++i) {
    if (std::abs(a.translation[i] - b.translation[i]) > tolerance) return false;
    if (std::abs(a.scale[i] - b.scale[i]) > tolerance) return false;
  }
  // The absolute dot product makes q and -q count as equal, since both stand for one rotation. The
  // default tolerance of 1e-4 on it lets through a difference of about 1.6 degrees.
  const float dot = std::abs(a.rotation.x * b.rotation.x + a.rotation.y * b.rotation.y +
                             a.rotation.z * b.rotation.z + a.rotation.w * b.rotation.w);
  return std::abs(dot - 1.0f) < tolerance;
}

}  // namespace animation_test

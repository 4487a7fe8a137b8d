/*
 * Places, drives and turns a body by converting between quaternions and rotation vectors. Turns
 * multiply from the left, so the vectors are in character space, not in the body's own axes.
 */
#include "constraints/body.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "animation/pose.h"
#include "constraints/constraint_math.h"

namespace constraints {

void Body::setAngularVelocityTowards(const glm::quat& target, float inverseTimeStep) {
  const glm::quat inverse = glm::conjugate(rotation) / glm::dot(rotation, rotation);
  glm::quat q = target * inverse;
  // q and -q are the same rotation: take the one of the shorter arc.
  if (q.w < 0.0f) q = -q;
  const float w = q.w;
  const glm::vec3 v(q.x, q.y, q.z);
  const float sine2 = 1.0f - w * w;
  const glm::vec3 axis = sine2 > 0.0f ? v / std::sqrt(sine2) : glm::vec3(0.0f, 0.0f, 1.0f);
  // acos loses precision as w nears 1, so turns below one radian use asin. A quarter turn has w =
  // 0.7071 and takes acos, giving 1.5708.
  const float angle = w > kCosHalfRadian ? 2.0f * std::asin(std::min(1.0f, glm::length(v))) : 2.0f * std::acos(w);
  angularVelocity = axis * angle * inverseTimeStep;
}

void Body::driveTo(const glm::vec3& position, const glm::quat& target, float inverseTimeStep) {
  // Velocities are differences from the old placement, so each is computed before its field is
  // overwritten. With r = 0 they come out zero.
  linearVelocity = (position - centerOfMass) * inverseTimeStep;
  centerOfMass = position;
  setAngularVelocityTowards(target, inverseTimeStep);
  rotation = target;
}

void Body::rotateBy(const glm::vec3& rotationVector) {
  const float theta = glm::length(rotationVector);
  if (!(theta > kTiny)) return;
  const float half = theta * 0.5f;
  const glm::vec3 v = rotationVector / theta * std::sin(half);
  rotation = animation::normalizedOrIdentity(glm::quat(std::cos(half), v.x, v.y, v.z) * rotation);
}

float inverseInertia(const Body& body) {
  return body.momentOfInertia < kMinInertia ? 0.0f : 1.0f / body.momentOfInertia;
}

}  // namespace constraints

#pragma once

#include <cmath>
#include <initializer_list>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "core/math/transform.h"

// The small matrix and rotation helpers the IK solvers share.
namespace animation::ik {

// Below this a length, a normal or a look direction counts as degenerate.
inline constexpr float kDegenerate = 1e-6f;

inline glm::vec3 positionOf(const glm::mat4& m) { return glm::vec3(m[3]); }

// The rotation of a 3x3 block given by its columns, not normalised: the values
// glm::quat_cast gives, its four cases picked from a table instead of a branch.
inline glm::quat rotationOfColumns(const glm::vec3& c0, const glm::vec3& c1, const glm::vec3& c2) {
  const float fourW = c0.x + c1.y + c2.z;
  const float fourX = c0.x - c1.y - c2.z;
  const float fourY = c1.y - c0.x - c2.z;
  const float fourZ = c2.z - c0.x - c1.y;
  int biggest = 0;
  float squaredMinus1 = fourW;
  const float candidates[3] = {fourX, fourY, fourZ};
  for (int k = 0; k < 3; ++k) {
    if (candidates[k] > squaredMinus1) {
      squaredMinus1 = candidates[k];
      biggest = k + 1;
    }
  }
  const float value = std::sqrt(squaredMinus1 + 1.0f) * 0.5f;
  const float mult = 0.25f / value;
  const float parts[7] = {value,
                          (c1.z - c2.y) * mult,
                          (c2.x - c0.z) * mult,
                          (c0.y - c1.x) * mult,
                          (c0.y + c1.x) * mult,
                          (c2.x + c0.z) * mult,
                          (c1.z + c2.y) * mult};
  // w, x, y and z of each case, as indices into parts.
  static constexpr unsigned char kPick[4][4] = {{0, 1, 2, 3}, {1, 0, 4, 5}, {2, 4, 0, 6}, {3, 5, 6, 0}};
  const unsigned char* pick = kPick[biggest];
  return glm::quat(parts[pick[0]], parts[pick[1]], parts[pick[2]], parts[pick[3]]);
}
// q or -q, whichever has its largest component (by magnitude) positive, as rotationOfColumns gives.
inline glm::quat withLargestPositive(const glm::quat& q) {
  float largest = q.w;
  for (const float c : {q.x, q.y, q.z}) {
    if (std::fabs(c) > std::fabs(largest)) largest = c;
  }
  return largest < 0.0f ? -q : q;
}
// The rotation of the upper 3x3 block, not normalised.
inline glm::quat rotationOf(const glm::mat4& m) { return rotationOfColumns(glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])); }
// The inverse of a matrix whose last row is (0, 0, 0, 1): rotation, scale and translation.
glm::mat4 affineInverse(const glm::mat4& m);
// [rotation | position].
inline glm::mat4 matrixOf(const glm::quat& rotation, const glm::vec3& position) {
  glm::mat4 m = glm::mat4_cast(rotation);
  m[3] = glm::vec4(position, 1.0f);
  return m;
}
// Translation, rotation, then the scale multiplying the axis columns.
glm::mat4 matrixOf(const math::Transform& local);
inline glm::vec3 transformPoint(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

// X along d, Z along s without its part along d.
glm::quat lookRotationX(const glm::vec3& d, const glm::vec3& s);
// Z along d, Y along s without its part along d.
glm::quat lookRotationZ(const glm::vec3& d, const glm::vec3& s);
// Whether both look rotations are defined: d and s are long enough and not parallel.
bool canLook(const glm::vec3& d, const glm::vec3& s);
glm::vec3 projectOnPlane(const glm::vec3& v, const glm::vec3& n);
inline glm::quat rotX(float angle) { return glm::angleAxis(angle, glm::vec3(1, 0, 0)); }
inline glm::quat rotZ(float angle) { return glm::angleAxis(angle, glm::vec3(0, 0, 1)); }
// A rest offset that differs from the identity by at least 0.0001 in w.
bool isNotIdentity(const glm::quat& q);
bool isFinite(const glm::vec3& v);

}  // namespace animation::ik

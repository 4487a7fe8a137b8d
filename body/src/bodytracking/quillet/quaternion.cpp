/*
 * Rotations are kept as unit quaternions and combined through multiply, which both rotateVector
 * and composePoses build on. Products are not renormalised here, so a long chain of them needs
 * normalized to curb rounding drift. Zero lengths yield the identity instead of a division by
 * zero.
 */
#include "quillet/quaternion.h"

#include <cmath>

namespace quillet {

Quat multiply(const Quat& a, const Quat& b) {
  return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1], a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
          a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

Quat conjugate(const Quat& q) { return {-q[0], -q[1], -q[2], q[3]}; }

float dot(const Quat& a, const Quat& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

Quat normalized(const Quat& q) {
  const float length = std::sqrt(dot(q, q));
  if (length <= 0.0f) return {0.0f, 0.0f, 0.0f, 1.0f};
  return {q[0] / length, q[1] / length, q[2] / length, q[3] / length};
}

Vec3 rotateVector(const Quat& q, const Vec3& v) {
  // The conjugate equals the inverse only at unit length; a quaternion of length 2 would scale the
  // vector by 4.
  const Quat r = multiply(multiply(q, {v[0], v[1], v[2], 0.0f}), conjugate(q));
  return {r[0], r[1], r[2]};
}

Quat axisAngleQuaternion(const Vec3& axis, float angle) {
  const float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  if (length <= 0.0f) return {0.0f, 0.0f, 0.0f, 1.0f};
  const float s = std::sin(angle * 0.5f) / length;
  return {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(angle * 0.5f)};
}

Quat power(const Quat& q, float t) {
  // q and -q are the same rotation, and a non-negative w keeps the angle within 0 to pi. For (0,
  // 0, 1, 0) and t = 0.5 the angle is pi, giving (0, 0, 0.707, 0.707), a quarter turn.
  Quat shortest = q[3] < 0.0f ? Quat{-q[0], -q[1], -q[2], -q[3]} : q;
  const float vectorLength =
      std::sqrt(shortest[0] * shortest[0] + shortest[1] * shortest[1] + shortest[2] * shortest[2]);
  if (vectorLength <= 0.0f) return {0.0f, 0.0f, 0.0f, 1.0f};
  const float angle = 2.0f * std::atan2(vectorLength, shortest[3]);
  return axisAngleQuaternion({shortest[0], shortest[1], shortest[2]}, angle * t);
}

Pose composePoses(const Pose& a, const Pose& b) {
  Pose out;
  const Quat rotation = multiply(toQuat(a.rotation), toQuat(b.rotation));
  // b is expressed in a's frame, so its position is turned by a before a's position is added.
  const Vec3 offset = rotateVector(toQuat(a.rotation), toVec3(b.position));
  for (int i = 0; i < 4; ++i) out.rotation[i] = rotation[i];
  for (int i = 0; i < 3; ++i) out.position[i] = a.position[i] + offset[i];
  return out;
}

float distance(const Vec3& a, const Vec3& b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace quillet

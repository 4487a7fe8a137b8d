/*
 * Quaternion and rigid-transform arithmetic behind the body API's poses. composeTransforms takes a
 * local pose into its parent's space and relativeTransform goes back, so with unit quaternions the
 * two undo each other up to rounding. Both ignore the scales of their inputs.
 */
#include "bodyapi/pose_math.h"

namespace KYXBody {

// Order matters: rotating by the product applies b first, then a.
Quat multiply(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quat inverse(Quat q) {
  const float norm = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  // Avoids dividing by zero.
  if (norm == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  return {-q.x / norm, -q.y / norm, -q.z / norm, q.w / norm};
}

// Expects a unit quaternion, otherwise the result is distorted. A quarter turn about z, (0, 0,
// 0.7071, 0.7071), on (1, 0, 0) gives t = (0, 1.4142, 0) and the result (0, 1, 0).
Vec3 rotate(Quat q, Vec3 v) {
  // v + 2 w (u x v) + 2 u x (u x v), u the vector part.
  const Vec3 u{q.x, q.y, q.z};
  const Vec3 t{2.0f * (u.y * v.z - u.z * v.y), 2.0f * (u.z * v.x - u.x * v.z), 2.0f * (u.x * v.y - u.y * v.x)};
  return {v.x + q.w * t.x + (u.y * t.z - u.z * t.y), v.y + q.w * t.y + (u.z * t.x - u.x * t.z),
          v.z + q.w * t.z + (u.x * t.y - u.y * t.x)};
}

void setPosition(kyxBodyTransform& t, Vec3 p) {
  t.position[0] = p.x;
  t.position[1] = p.y;
  t.position[2] = p.z;
}

void setOrientation(kyxBodyTransform& t, Quat q) {
  t.orientation[0] = q.x;
  t.orientation[1] = q.y;
  t.orientation[2] = q.z;
  t.orientation[3] = q.w;
}

void setUnitScale(kyxBodyTransform& t) { t.scale[0] = t.scale[1] = t.scale[2] = 1.0f; }

kyxBodyTransform makeTransform(Vec3 position, Quat orientation) {
  kyxBodyTransform t;
  setPosition(t, position);
  setOrientation(t, orientation);
  setUnitScale(t);
  return t;
}

kyxBodyTransform identityTransform() { return makeTransform({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}); }

kyxBodyTransform composeTransforms(const kyxBodyTransform& parent, const kyxBodyTransform& local) {
  const Quat q = orientationOf(parent);
  // The local offset is turned into the parent's axes before it is added: a parent at (10, 0, 0)
  // with a quarter turn about z puts local (1, 0, 0) at (10, 1, 0).
  return makeTransform(positionOf(parent) + rotate(q, positionOf(local)), multiply(q, orientationOf(local)));
}

kyxBodyTransform relativeTransform(const kyxBodyTransform& parent, const kyxBodyTransform& child) {
  const Quat inv = inverse(orientationOf(parent));
  // With an all-zero parent orientation the inverse is zero too: the offset then comes out
  // unrotated and the orientation all zero.
  return makeTransform(rotate(inv, positionOf(child) - positionOf(parent)), multiply(inv, orientationOf(child)));
}

}  // namespace KYXBody

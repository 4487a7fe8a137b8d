// Quaternion and pose arithmetic of the hand pieces: (x, y, z, w) storage, Hamilton products.
#pragma once

#include "quillet/pose.h"

#include <array>

namespace quillet {

using Quat = std::array<float, 4>;
using Vec3 = std::array<float, 3>;

inline Quat toQuat(const float q[4]) { return {q[0], q[1], q[2], q[3]}; }
inline Vec3 toVec3(const float v[3]) { return {v[0], v[1], v[2]}; }

Quat multiply(const Quat& a, const Quat& b);
Quat conjugate(const Quat& q);
Quat normalized(const Quat& q);
float dot(const Quat& a, const Quat& b);
// The vector part of q (v, 0) q*, q taken as a unit quaternion.
Vec3 rotateVector(const Quat& q, const Vec3& v);
// (axis / |axis| sin(angle / 2), cos(angle / 2)); a zero axis gives the identity.
Quat axisAngleQuaternion(const Vec3& axis, float angle);
// q raised to the power t on its shortest path.
Quat power(const Quat& q, float t);
// a.rotation b.rotation, at a.position + a.rotation applied to b.position.
Pose composePoses(const Pose& a, const Pose& b);
float distance(const Vec3& a, const Vec3& b);

}  // namespace quillet

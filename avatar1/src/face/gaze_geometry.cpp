/*
 * Turns points and directions into angles for the gaze, measured from the forward axis by way of
 * shortest-arc rotations. AnglesTo chains the steps: it takes the point into the frame, finds the
 * rotation from forward and splits that into yaw and pitch.
 */
#include "face/gaze_geometry.h"

#include <algorithm>
#include <cmath>

namespace kyxavatar {
namespace {

constexpr float kPi = 3.14159265f;

// q and -q are the same rotation, so an angle past pi folds back: w = -1 gives 2 pi, then 0. The
// clamp keeps rounding from pushing w outside the domain of acos.
float foldedAngle(float w) {
  float angle = 2 * std::acos(std::clamp(w, -1.0f, 1.0f));
  if (angle > kPi) angle = 2 * kPi - angle;
  return angle;
}

}  // namespace

Quaternion RotationBetween(Vector3 a, Vector3 b) {
  a = normalized(a), b = normalized(b);
  const float d = dot(a, b);
  if (d >= 0.9999999f) return {};
  // Opposite directions would bring s to 0 below, and any perpendicular axis serves for the half
  // turn. The second cross product covers an a that lies along z.
  if (d < -0.9999999f) {
    Vector3 axis = cross({0, 0, 1}, a);
    if (dot(axis, axis) < 1.1920929e-7f) axis = cross({1, 0, 0}, a);
    axis = normalized(axis);
    return {axis.x, axis.y, axis.z, 0};
  }
  const float s = std::sqrt((1 + d) * 2);
  const Vector3 c = cross(a, b) * (1 / s);
  return {c.x, c.y, c.z, s / 2};
}

YawPitch EulerXY(Quaternion q) {
  const float pitch = -std::atan2(2 * (q.y * q.z - q.w * q.x), 1 - 2 * (q.x * q.x + q.y * q.y));
  const float a = 1 - 2 * (q.y * q.y + q.z * q.z), b = 2 * (q.x * q.y - q.w * q.z);
  // The square root is never negative, so yaw stays within 90 degrees either way; a point straight
  // behind reads as yaw 0 with a pitch of magnitude 180.
  const float yaw = -std::atan2(-2 * (q.x * q.z + q.w * q.y), std::sqrt(a * a + b * b));
  return {yaw, pitch};
}

YawPitch AnglesTo(Vector3 point, const Matrix4& m) {
  const Vector3 local = transformPoint(inverse(m), point);
  const YawPitch radians = EulerXY(RotationBetween(kForward, local));
  YawPitch degrees{radians.yaw * kDegreesPerRadian, radians.pitch * kDegreesPerRadian};
  if (degrees.yaw > 180) degrees.yaw -= 360;
  if (degrees.pitch > 180) degrees.pitch -= 360;
  return degrees;
}

float AngleBetween(Vector3 a, Vector3 b, Vector3 head) {
  const Quaternion q1 = RotationBetween(kForward, b - head), q2 = RotationBetween(kForward, a - head);
  const Quaternion r = multiplyQuaternions(inverse(q1), q2);
  return foldedAngle(r.w) * kDegreesPerRadian;
}

float QuaternionAngle(Quaternion a, Quaternion b) { return foldedAngle(multiplyQuaternions(inverse(a), b).w); }

}  // namespace kyxavatar

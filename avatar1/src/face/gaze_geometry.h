#pragma once

#include "math/transform_math.h"

// The angle helpers of the gaze. Angles in degrees unless said otherwise.
namespace kyxavatar {

struct YawPitch {
  float yaw;
  float pitch;
};

// The shortest-arc rotation taking direction a onto direction b.
Quaternion RotationBetween(Vector3 a, Vector3 b);
// Pitch and yaw of q, in radians.
YawPitch EulerXY(Quaternion q);
// Yaw and pitch of the point seen from the frame of m, along (0, 0, -1); positive pitch
// is upward.
YawPitch AnglesTo(Vector3 point, const Matrix4& m);
// The angle between the directions from the head position to a and to b.
float AngleBetween(Vector3 a, Vector3 b, Vector3 head);
// The angle of the rotation from a to b, in radians, at most pi.
float QuaternionAngle(Quaternion a, Quaternion b);

inline constexpr Vector3 kForward = {0, 0, -1};
inline constexpr float kDegreesPerRadian = 1 / 0.017453292f;

}  // namespace kyxavatar

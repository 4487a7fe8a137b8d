/*
 * Moves poses between a caller's axes and units and the tracker's frame purely by permuting,
 * negating and scaling components. Poses go in through toTrackerInput and joints come back through
 * fromTrackerJoint, both resting on convertTransform. Hand joints take a direct route in
 * convertHandTransform, which gives the same result as passing through the tracker's frame.
 */
#include "bodyapi/coordinate_conversion.h"

#include "bodyapi/pose_math.h"

#include <cstring>

namespace KYXBody {

kyxBodyTransform convertTransform(const kyxBodyTransform& in, int32_t system, ConversionDirection direction) {
  kyxBodyTransform out = in;
  // Metres to centimetres or back: 1.5 becomes 150 going in, and 150 becomes 1.5 coming out. The
  // ZUp case leaves the factor out because its positions are in centimetres on both sides.
  const float s = direction == kToInternal ? 100.0f : 0.01f;
  const Vec3 p = positionOf(in);
  const Quat q = orientationOf(in);
  switch (system) {
    case kyxBodyCoordinateSystem_MirroredX:
      setPosition(out, {-p.x * s, p.y * s, p.z * s});
      // Mirroring one axis reverses the sense of rotation about the other two, so y and z change
      // sign while x and w stay.
      setOrientation(out, {q.x, -q.y, -q.z, q.w});
      break;
    case kyxBodyCoordinateSystem_ZUp:
      if (direction == kToInternal) {
        setPosition(out, {-p.y, p.z, p.x});
        setOrientation(out, {q.y, -q.z, -q.x, q.w});
      } else {
        // Exact inverse of the branch above, so the two must change together: (1, 2, 3) goes in as
        // (-2, 3, 1) and comes out as (1, 2, 3).
        setPosition(out, {p.z, -p.x, p.y});
        setOrientation(out, {-q.z, q.x, -q.y, q.w});
      }
      break;
    case kyxBodyCoordinateSystem_HalfTurnY:
      setPosition(out, {-p.x * s, p.y * s, -p.z * s});
      setOrientation(out, {-q.x, q.y, -q.z, q.w});
      break;
    default:
      break;
  }
  return out;
}

kyxBodyTransform convertHandTransform(const float position[3], const float orientation[4], int32_t system) {
  const Vec3 p{position[0], position[1], position[2]};
  const Quat q{orientation[0], orientation[1], orientation[2], orientation[3]};
  switch (system) {
    case kyxBodyCoordinateSystem_MirroredX:
      return makeTransform(p, q);
    case kyxBodyCoordinateSystem_ZUp:
      return makeTransform({100.0f * p.z, 100.0f * p.x, 100.0f * p.y}, {q.z, q.x, q.y, q.w});
    case kyxBodyCoordinateSystem_HalfTurnY:
      return makeTransform({p.x, p.y, -p.z}, {-q.x, -q.y, q.z, q.w});
    default:
      return makeTransform({-100.0f * p.x, 100.0f * p.y, 100.0f * p.z}, {q.x, -q.y, -q.z, q.w});
  }
}

KYXBodyTracking::TrackedPose toTrackerInput(const kyxBodyTransform& in, int32_t system) {
  const kyxBodyTransform internal = convertTransform(in, system, kToInternal);
  KYXBodyTracking::TrackedPose pose;
  std::memcpy(pose.position, internal.position, sizeof pose.position);
  std::memcpy(pose.orientation, internal.orientation, sizeof pose.orientation);
  pose.status = 2;
  return pose;
}

kyxBodyTransform fromTrackerJoint(const float position[3], const float orientation[4], int32_t system) {
  kyxBodyTransform internal;
  std::memcpy(internal.position, position, sizeof internal.position);
  std::memcpy(internal.orientation, orientation, sizeof internal.orientation);
  // convertTransform copies the scale from its input, and a tracker joint brings none, so it has
  // to be set first.
  setUnitScale(internal);
  return convertTransform(internal, system, kFromInternal);
}

}  // namespace KYXBody

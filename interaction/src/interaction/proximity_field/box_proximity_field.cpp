/*
 * Answers closest-point queries against an oriented box by mapping the point into a unit cube,
 * clamping it there and mapping it back.
 */
#include "interaction/proximity_field/box_proximity_field.h"

#include "interaction/proximity_field/matrix4.h"

namespace tacx::interaction::proximity_field {
namespace {

constexpr float kMinimumSize = 1.1920929e-7f;

// A NaN becomes the minimum as well.
float raised(float v) { return v > kMinimumSize ? v : kMinimumSize; }

// Scale applies first, then rotation and translation, so the edge lengths run along the box's own
// axes. The rotation must be a unit quaternion, or it would scale as well.
KYX::Matrix4 boxTransform(const KYX::Pose& pose, KYX::Vector3 size) {
  auto [x, y, z, w] = pose.rotation;
  KYX::Matrix4 tr = KYX::Matrix4::identity();
  tr.m[0] = {w * w + x * x - y * y - z * z, 2 * (x * y - z * w), 2 * (x * z + y * w), pose.position.x};
  tr.m[1] = {2 * (x * y + z * w), w * w - x * x + y * y - z * z, 2 * (y * z - x * w), pose.position.y};
  tr.m[2] = {2 * (x * z - y * w), 2 * (y * z + x * w), w * w - x * x - y * y + z * z, pose.position.z};
  KYX::Matrix4 scale = KYX::Matrix4::identity();
  scale.m[0][0] = size.x;
  scale.m[1][1] = size.y;
  scale.m[2][2] = size.z;
  return tr * scale;
}

}  // namespace

void BoxProximityField::setSize(KYX::Vector3 size) { size_ = {raised(size.x), raised(size.y), raised(size.z)}; }

KYX::Vector3 BoxProximityField::computeClosestPoint(KYX::Vector3 point) const {
  KYX::Matrix4 m = boxTransform(pose_, size_);
  KYX::Vector3 local = m.inverse().transformPoint(point);
  // With size.x = 2 and an identity pose, x = 3 becomes 1.5, is clamped to 0.5 and returns as 1.
  // An inside point is not moved, apart from rounding.
  local = {KYX::clampTo(local.x, -0.5f, 0.5f), KYX::clampTo(local.y, -0.5f, 0.5f), KYX::clampTo(local.z, -0.5f, 0.5f)};
  return m.transformPoint(local);
}

}  // namespace tacx::interaction::proximity_field

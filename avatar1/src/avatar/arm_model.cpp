/*
 * Estimates where a hand is from the torso pose and the controller's orientation alone. An update
 * takes the torso's position and heading as the root, pulls the controller's heading back towards
 * it when the two are too far apart, and shares the resulting rotation between shoulder and elbow.
 * It then rebuilds the world matrices, which are what jointPosition reads.
 */
#include "avatar/arm_model.h"

#include <algorithm>
#include <cmath>

namespace kyxavatar {
namespace {

enum Joint : std::size_t { kNeck, kClavicle, kShoulder, kElbow, kWrist, kHand };

// 60 degrees: the furthest the controller's heading may turn from the torso's.
constexpr float kMaxHeadingAngle = 1.0471976f;

AvatarTransform at(float x, float y, float z) { return makeTransform({x, y, z}, {}); }

// The rotation about the vertical axis in q, or the identity when q has none.
Quaternion yawOf(Quaternion q) {
  const float n = std::sqrt(q.y * q.y + q.w * q.w);
  return n > 0 ? Quaternion{0, q.y / n, 0, q.w / n} : Quaternion{};
}

}  // namespace

ArmModel::ArmModel(std::int32_t side)
    : side_(side),
      joints_{{{"neck", kRootParent, at(0, 0, 0)},
               {"clavicle", 0, at(0.2286f, 0, 0)},
               {"shoulder", 1, at(0, -0.2441f, 0.02134f)},
               {"elbow", 2, at(0, 0, -0.3048f)},
               {"wrist", 3, at(0, 0, -0.0762f)},
               {"hand", 4, at(0, 0.0381f, -0.0381f)}}} {
  updateWorldMatrices();
}

void ArmModel::update(const AvatarTransform& reference, const HandInput& hand) {
  root_ = matrixOf(reference);
  const Quaternion yawR = yawOf(quaternionOf(root_));
  root_ = matrixOf(makeTransform(positionOf(reference), yawR));
  const Quaternion c = orientationOf(hand.transform);
  const Quaternion yawC = yawOf(c);

  const Vector3 f = rotate({0, 0, 1}, yawR), r = rotate({1, 0, 0}, yawR), g = rotate({0, 0, 1}, yawC);
  // Rounding can push the dot product of two unit vectors just past 1, where acos would give NaN.
  const float angle = std::acos(std::clamp(dot(f, g), -1.0f, 1.0f));
  Quaternion adjusted = c;
  if (angle > kMaxHeadingAngle) {
    const float side = dot(g, r);
    const float s = side > 0 ? 1.0f : (side < 0 ? -1.0f : 0.0f);
    // Theta is a half angle, as quaternions need. A controller 90 degrees to the right is 30 over
    // the limit, so theta is -15 degrees and the product turns it back by 30, to 60.
    const float theta = -s * (angle - kMaxHeadingAngle) * 0.5f;
    adjusted = multiplyQuaternions({0, std::sin(theta), 0, std::cos(theta)}, c);
  }
  const Quaternion rel = multiplyQuaternions(inverse(yawR), adjusted);
  // Shoulder and elbow turn about the same axis, so their shares add up along the chain: a 50
  // degree rotation becomes 30 at the shoulder and 20 at the elbow.
  setOrientation(joints_[kShoulder].local, slerp({}, rel, 0.6f));
  setOrientation(joints_[kElbow].local, slerp({}, rel, 0.4f));
  float& clavicleX = joints_[kClavicle].local.position[0];
  // Working from the magnitude keeps the sign from flipping on repeated updates.
  clavicleX = side_ != 0 ? std::fabs(clavicleX) : -std::fabs(clavicleX);
  updateWorldMatrices();
}

std::array<float, 4> ArmModel::jointPosition(std::uint32_t index) const {
  if (index >= kJointCount) return {0, 0, 0, 0};
  const Matrix4& m = world_[index];
  return {m[12], m[13], m[14], m[15]};
}

void ArmModel::updateWorldMatrices() {
  // Parents stand before their children in joints_, so world_[parent] is already this pass's
  // matrix.
  for (std::size_t i = 0; i < kJointCount; ++i) {
    const ArmJoint& joint = joints_[i];
    const Matrix4& parent = joint.parent == kRootParent ? root_ : world_[static_cast<std::size_t>(joint.parent)];
    world_[i] = multiply(matrixOf(joint.local), parent);
  }
}

}  // namespace kyxavatar

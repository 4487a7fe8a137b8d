/*
 * Places the body beneath a head whose matrix is already set. Each solve derives a facing from the
 * head, lets the hands pull it sideways, and turns the stored body facing part of the way there.
 * It then works downward from the head to the neck and hips, and back up through the spine and
 * chest to refresh their matrices. Body facing, last head position and the hands' switch timer
 * carry over between calls, so the result depends on earlier solves as well as on the current
 * pose.
 */
#include "animation/ik/simple_head_spine_ik_solver.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "animation/ik/ik_joint_indices.h"
#include "animation/ik/ik_math.h"
#include "core/math/matrix.h"
#include "platform/clock.h"

namespace animation {

using ik::matrixOf;
using ik::positionOf;
using ik::rotationOf;
using ik::transformPoint;

namespace {

// Seconds the slow turn rate holds after the hands move to the other side of the head.
constexpr float kSwitchWindowSeconds = 1.0f;
const glm::vec3 kX(1, 0, 0);
const glm::vec3 kY(0, 1, 0);
const glm::vec3 kZ(0, 0, 1);

std::int64_t nanoseconds(const platform::Clock& clock) { return clock.now().count(); }

// Interpolates two directions on their great circle; false for opposite ones.
bool slerpDirection(const glm::vec3& a, const glm::vec3& b, float t, glm::vec3& out) {
  // Written as negated comparisons so that a NaN length is refused as well.
  if (!(glm::length(a) > ik::kDegenerate) || !(glm::length(b) > ik::kDegenerate)) return false;
  const glm::vec3 u = glm::normalize(a);
  const glm::vec3 v = glm::normalize(b);
  const float dot = glm::dot(u, v);
  // Nearly equal directions have a sine close to zero, so a straight blend replaces the division
  // by it.
  if (dot > 0.9999999f) {
    out = u + (v - u) * t;
    return true;
  }
  const float angle = std::acos(std::clamp(dot, -1.0f, 1.0f));
  const float s = std::sin(angle);
  // Opposite directions span no single great circle; the caller then keeps its own direction.
  if (!(std::fabs(s) > 1.1920929e-7f)) return false;
  out = (std::sin((1.0f - t) * angle) * u + std::sin(t * angle) * v) / s;
  return true;
}

// The angle about the frame's Y axis from its Z axis to the direction, in radians: a direction
// along the frame's X gives a quarter turn, pi / 2.
float yawIn(const glm::quat& frame, const glm::vec3& direction) {
  const glm::vec3 r = glm::inverse(frame) * direction;
  return std::atan2(r.x, r.z);
}

}  // namespace

SimpleHeadSpineIkSolver::SimpleHeadSpineIkSolver(const IkJointIndices& joints,
                                                 std::shared_ptr<const Hierarchy> hierarchy,
                                                 glm::mat4* characterMatrices, platform::Clock& clock)
    : SimpleIkSolver(std::move(hierarchy), characterMatrices), clock_(&clock), switchStart_(nanoseconds(clock)) {
  rootJoint_ = joints.root;
  hipsJoint_ = joints.hips;
  chestJoint_ = joints.chest;
  neckJoint_ = joints.neck;
  headJoint_ = joints.head;
  leftWristJoint_ = joints.leftArm.end;
  rightWristJoint_ = joints.rightArm.end;
  spineJoints_ = joints.spine;
  // From here on the rest pose is captured as offsets between joints. The matrices are overwritten
  // by later solves, so the offsets cannot be taken again from them.
  const glm::vec3 neck = positionOf(matrix(neckJoint_));
  neckInHead_ = transformPoint(math::inverse(matrix(headJoint_)), neck);
  neckInHips_ = transformPoint(math::inverse(matrix(hipsJoint_)), neck);
  headRestInverse_ = glm::inverse(rotationOf(matrix(headJoint_)));
  chestRestInverse_ = glm::inverse(rotationOf(matrix(chestJoint_)));
  hipsInRoot_ = glm::inverse(rotationOf(matrix(rootJoint_))) * rotationOf(matrix(hipsJoint_));
  // The body starts out facing as the root does at rest, and smoothing proceeds from there.
  bodyFacing_ = rotationOf(matrix(rootJoint_));
}

glm::vec3 SimpleHeadSpineIkSolver::handsTarget(const glm::vec3& facing, const glm::vec3& head, float& rate) {
  const glm::vec3 left = positionOf(matrix(leftWristJoint_));
  const glm::vec3 right = positionOf(matrix(rightWristJoint_));
  const glm::mat4 headFrame = matrixOf(ik::lookRotationZ(facing, kY), head);
  const glm::mat4 inverseHead = math::inverse(headFrame);
  // The midpoint of the wrists in a frame at the head, with Z along the facing.
  glm::vec3 p = transformPoint(inverseHead, (left + right) * 0.5f);
  bool inFront = true;
  if (p.z < 0.0f) {
    // With both wrists behind the head the midpoint is mirrored to the front through the vertical
    // axis, so a midpoint at x 0.2, z -0.3 becomes x -0.2, z 0.3.
    if (transformPoint(inverseHead, left).z < 0.0f && transformPoint(inverseHead, right).z < 0.0f) {
      p.x = -p.x;
      p.z = -p.z;
      inFront = false;
    } else {
      // Only one wrist is behind, so the midpoint is held slightly in front instead of being
      // mirrored.
      p.z = 0.1f;
    }
  }
  const glm::vec3 hands = transformPoint(headFrame, p);
  // A change of side restarts the window, during which the slower rate replaces whatever rate
  // solve chose, including the full rate of a head jump.
  if (inFront != handsInFront_) {
    handsInFront_ = inFront;
    switchStart_ = nanoseconds(*clock_);
    switchWindow_ = kSwitchWindowSeconds;
  }
  if (switchWindow_ > 0.0f) {
    const float elapsed = static_cast<float>(nanoseconds(*clock_) - switchStart_) * 1e-9f;
    if (elapsed < switchWindow_) {
      rate = handsSwitchRate;
    } else {
      // A negative window marks it as finished, so the clock is not read again until the next
      // change of side.
      switchWindow_ = -1.0f;
    }
  }
  glm::vec3 w = hands - head;
  w.y = 0.0f;
  // The pull grows with the hands' horizontal distance from the head. With the default limits and
  // scale 1, a distance of 0.225 gives (0.225 - 0.05) / 0.35 = 0.5, and the default weight of 0.5
  // makes that a quarter of the way to the hands. The two limits must differ.
  const float k =
      std::clamp((glm::length(w) / scale - handsMinDistance) / (handsMaxDistance - handsMinDistance), 0.0f, 1.0f);
  glm::vec3 target;
  return slerpDirection(facing, w, k * handsWeight, target) ? target : facing;
}

// Reads the chest matrix as it stands before solve refreshes the spine, so the call has to stay
// ahead of those updates.
glm::quat SimpleHeadSpineIkSolver::neckRotation(const glm::quat& head) const {
  if (!neckBlend) return head;
  const glm::quat chest = rotationOf(matrix(chestJoint_));
  float t = 0.5f;
  if (adaptiveNeckBlend) {
    // The height of the head's Y axis: 1 when it points straight up, negative when it tips below
    // the horizontal, which selects the down factor.
    const float e = (head * kY).y;
    t = e > 0.0f ? e * neckUpFactor : -e * neckDownFactor;
    const float cosine = std::min(std::fabs(glm::dot(head * kZ, chest * kZ)), 1.0f);
    // The angle between the two Z axes as a share of a right angle; the absolute value above folds
    // larger angles back into 0 to 1.
    const auto alpha = static_cast<float>(static_cast<double>(std::acos(cosine)) / (std::numbers::pi / 2.0));
    // With e = 1, an 18 degree angle and the default factors, alpha is 0.2 and t becomes 0.85 +
    // 0.2 / 1.2 * 0.5, about 0.93. The test avoids dividing zero by zero.
    if (std::fabs(e) + alpha > 1e-5f) t += std::clamp(alpha / (std::fabs(e) + alpha) * neckAngleFactor, 0.0f, 1.0f);
  }
  return glm::slerp(chest, glm::dot(chest, head) < 0.0f ? -head : head, t);
}

void SimpleHeadSpineIkSolver::solve(std::vector<math::Transform>& pose, IkReferenceFrames& frames) {
  if (!enabled) return;
  const glm::vec3 head = positionOf(matrix(headJoint_));
  const glm::quat headRotation = rotationOf(matrix(headJoint_));
  // A lost or broken head position ends the solve before any frame, matrix or stored state is
  // touched.
  if (!ik::isFinite(head)) return;
  // The head's turn away from its rest rotation, so that its axes are comparable with the
  // character's whatever the joint's own rest axes are.
  const glm::quat delta = headRotation * headRestInverse_;
  frames.head = matrixOf(delta, head);
  frames.inverseHead = math::inverse(frames.head);

  // At rest X cross Y gives Z, the forward axis. The product is horizontal, so the head's pitch
  // does not reach the body.
  glm::vec3 facing = glm::cross(delta * kX, kY);
  // When the head's X axis is almost vertical the product vanishes, and the head's turned Y axis
  // stands in for the facing.
  if (glm::dot(facing, facing) < 0.001f) facing = delta * kY;
  if (!smoothFacing) {
    if (ik::canLook(facing, kY)) bodyFacing_ = ik::lookRotationZ(facing, kY);
  } else {
    float rate = facingRate;
    const glm::vec3 moved = head - lastHeadPosition_;
    // The squared distance is compared: at scale 1 the default of 0.005 is passed by a move of
    // about 0.071, and the body then turns the whole way in one solve.
    if (glm::dot(moved, moved) > headJumpThreshold * scale) rate = 1.0f;
    lastHeadPosition_ = head;
    // Flattening the facing before each turn stops tilt from building up in the stored rotation.
    const glm::vec3 flat = ik::projectOnPlane(bodyFacing_ * kZ, kY);
    if (ik::canLook(flat, kY)) bodyFacing_ = ik::lookRotationZ(flat, kY);
    const float headYaw = yawIn(bodyFacing_, facing);
    glm::vec3 target = facing;
    const bool hands = handsInfluence && handsWeight > 0.0f;
    if (hands) target = handsTarget(facing, head, rate);
    float targetYaw = yawIn(bodyFacing_, target);
    if (hands) targetYaw = std::clamp(targetYaw, headYaw - maxHeadBodyYaw, headYaw + maxHeadBodyYaw);
    // Turns by a fraction of the remaining yaw: at rate 0.1, a yaw of 0.5 radians turns the body
    // 0.05. A yaw that is not finite leaves the facing alone.
    if (std::isfinite(targetYaw)) bodyFacing_ = bodyFacing_ * glm::angleAxis(rate * targetYaw, kY);
  }

  const glm::quat neck = neckRotation(headRotation);
  // The neck's rest offset from the head is turned by the blended neck rotation, and the hips then
  // hang from that neck by their own rest offset.
  const glm::vec3 neckPosition = head + neck * (scale * neckInHead_);
  const glm::quat hips = bodyFacing_ * hipsInRoot_;
  const glm::vec3 hipsPosition = neckPosition - hips * (scale * neckInHips_);

  // The root follows the hips over the ground only; its height and rotation stay.
  glm::mat4& root = matrix(rootJoint_);
  root[3].x = hipsPosition.x;
  root[3].z = hipsPosition.z;
  updateLocalTransform(pose, rootJoint_);
  matrix(hipsJoint_) = matrixOf(hips, hipsPosition);
  // Needs the root matrix moved above. The hips' matrix is then rebuilt from the local transform
  // just written, so matrix and pose agree.
  updateLocalTransform(pose, hipsJoint_);
  updateCharacterMatrix(pose, hipsJoint_);
  // Each matrix builds on its parent's, so the spine must be listed from the hips upward and be
  // finished before the chest.
  for (std::int32_t joint : spineJoints_) updateCharacterMatrix(pose, joint);
  updateCharacterMatrix(pose, chestJoint_);
  frames.body = matrixOf(rotationOf(matrix(chestJoint_)) * chestRestInverse_, positionOf(matrix(chestJoint_)));
  frames.inverseBody = math::inverse(frames.body);
  // The neck is set from the head's side, not from the chest, so its local transform takes up the
  // difference.
  matrix(neckJoint_) = matrixOf(neck, neckPosition);
  updateLocalTransform(pose, neckJoint_);
  // The head's matrix is never moved here; its local transform is rewritten because the neck's
  // matrix has changed.
  updateLocalTransform(pose, headJoint_);
}

}  // namespace animation

/*
 * Blends the wrist between the tracked pose and a locked one, position and rotation apart from
 * each other. lockWrist() and unlockWrist() only set the weight, the target and the start of a
 * blend; modify() then computes the pose from the timers and stores it as the start for the next
 * blend, so a change of state sets out from the last output.
 */
#include "data_source/synthetic_hand.h"

#include "data_source/one_euro_filter.h"

namespace tacx::data_source {

KYX::Quaternion nlerp(KYX::Quaternion a, KYX::Quaternion b, float t) {
  // Taken before t may change sign: for opposed quaternions and t = 0.25 the weights are 0.75 and
  // -0.25, which blends towards -b, the same rotation as b.
  float s = 1 - t;
  if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) t = -t;
  return rotation::normalize({s * a.x + t * b.x, s * a.y + t * b.y, s * a.z + t * b.z, s * a.w + t * b.w});
}

SyntheticHand::SyntheticHand(const std::shared_ptr<IHandDataSource>& source, bool propagateUpdate,
                             core::CurveTimer positionLockTimer, core::CurveTimer positionUnlockTimer,
                             core::CurveTimer rotationLockTimer, core::CurveTimer rotationUnlockTimer)
    : HandDataModifier(source, propagateUpdate),
      positionLockTimer_(std::move(positionLockTimer)),
      positionUnlockTimer_(std::move(positionUnlockTimer)),
      rotationLockTimer_(std::move(rotationLockTimer)),
      rotationUnlockTimer_(std::move(rotationUnlockTimer)) {}

void SyntheticHand::lockWrist(const KYX::Pose& pose, float weight, unsigned parts, bool instant) {
  if (parts & kPosition) {
    positionWeight_ = weight;
    lockedPosition_ = pose.position;
    // Only the first call starts a blend; further calls while locked just move the target and
    // weight.
    if (!positionLocked_) {
      positionLocked_ = true;
      instant ? positionLockTimer_.finish() : positionLockTimer_.start();
      blendStartPosition_ = lastPosition_;
    }
  }
  if (parts & kRotation) {
    rotationWeight_ = weight;
    lockedRotation_ = pose.rotation;
    if (!rotationLocked_) {
      rotationLocked_ = true;
      instant ? rotationLockTimer_.finish() : rotationLockTimer_.start();
      blendStartRotation_ = lastRotation_;
    }
  }
}

void SyntheticHand::unlockWrist(unsigned parts) {
  if ((parts & kPosition) && positionLocked_) {
    // With weight 0 the target in modify() is the tracked position alone.
    positionWeight_ = 0;
    positionLocked_ = false;
    positionUnlockTimer_.start();
    blendStartPosition_ = lastPosition_;
  }
  if ((parts & kRotation) && rotationLocked_) {
    rotationWeight_ = 0;
    rotationLocked_ = false;
    rotationUnlockTimer_.start();
    blendStartRotation_ = lastRotation_;
  }
}

std::int32_t SyntheticHand::modify(std::int32_t upstream) {
  if (!takesUpstream(upstream)) return kUpdateUnchanged;
  auto source = lockedSource();
  if (!source) return kUpdateSourceGone;
  data::HandData& out = mutableData();
  out = source->data();
  KYX::Pose tracked = out.rootPose;

  float p = positionLocked_ ? positionLockTimer_.progress() : positionUnlockTimer_.progress();
  float w = positionWeight_;
  KYX::Vector3 target = tracked.position * (1 - w) + lockedPosition_ * w;
  // With tracked x 0, locked x 1, weight 0.5 and a blend start of 0, the target is 0.5 and half
  // progress gives 0.25.
  out.rootPose.position = target * p + blendStartPosition_ * (1 - p);

  float r = rotationLocked_ ? rotationLockTimer_.progress() : rotationUnlockTimer_.progress();
  KYX::Quaternion targetRotation = nlerp(tracked.rotation, lockedRotation_, rotationWeight_);
  out.rootPose.rotation = nlerp(blendStartRotation_, targetRotation, r);

  lastRotation_ = out.rootPose.rotation;
  lastPosition_ = out.rootPose.position;
  return kUpdateNew;
}

}  // namespace tacx::data_source

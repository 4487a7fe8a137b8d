#pragma once

#include "core/curve_timer.h"
#include "data_source/data_source.h"

namespace tacx::data_source {

// Passes the source's hand through, except that the wrist's position and rotation
// can be locked to a pose by a weight, blending in and out over the timers.
class SyntheticHand final : public HandDataModifier {
 public:
  static constexpr unsigned kPosition = 1;
  static constexpr unsigned kRotation = 2;

  SyntheticHand(const std::shared_ptr<IHandDataSource>& source, bool propagateUpdate,
                core::CurveTimer positionLockTimer, core::CurveTimer positionUnlockTimer,
                core::CurveTimer rotationLockTimer, core::CurveTimer rotationUnlockTimer);

  void lockWrist(const KYX::Pose& pose, float weight, unsigned parts, bool instant);
  void unlockWrist(unsigned parts);
  std::int32_t modify(std::int32_t upstream) override;

 private:
  float positionWeight_ = 0;
  float rotationWeight_ = 0;
  KYX::Quaternion lockedRotation_;
  KYX::Vector3 lockedPosition_;
  bool positionLocked_ = false;
  bool rotationLocked_ = false;
  KYX::Quaternion blendStartRotation_;
  KYX::Vector3 blendStartPosition_;
  KYX::Quaternion lastRotation_;
  KYX::Vector3 lastPosition_;
  core::CurveTimer positionLockTimer_;
  core::CurveTimer positionUnlockTimer_;
  core::CurveTimer rotationLockTimer_;
  core::CurveTimer rotationUnlockTimer_;
};

// Normalised blend of a and b along the shorter way.
KYX::Quaternion nlerp(KYX::Quaternion a, KYX::Quaternion b, float t);

}  // namespace tacx::data_source

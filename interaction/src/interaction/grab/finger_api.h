/*
 * Lets callers feed a hand's joint positions to a grab detector and read the results finger by
 * finger, whatever the detection method.
 */
#pragma once

#include <optional>

#include "interaction/grab/hand_joint_poses.h"

namespace tacx::interaction::grab {

// Per-finger grab states of one hand.
class IFingerApi {
 public:
  // Virtual, so deleting through this interface runs the implementation's destructor.
  virtual ~IFingerApi() = default;
  virtual bool getFingerIsGrabbing(int finger) const = 0;
  virtual bool getFingerIsGrabbingChanged(int finger, bool state) const = 0;
  virtual float getFingerGrabScore(int finger) const = 0;
  virtual KYX::Vector3 getCenterOffset() const = 0;
  virtual void updateHandData(const JointPositions& positions, std::optional<KYX::Vector3> wrist,
                              std::optional<KYX::Vector3> head) = 0;
};

}  // namespace tacx::interaction::grab

#pragma once

#include "interaction/grab/hand_joint_poses.h"

namespace tacx::interaction::grab {

// Shape measures of a finger (0 thumb to 4 little), in degrees except Opposition,
// a distance.
class FingerShapes {
 public:
  enum class Measure { Curl = 0, Flexion = 1, Abduction = 2, Opposition = 3 };

  virtual ~FingerShapes() = default;

  float getValue(int finger, Measure measure, const HandJointPoses& hand) const;
  // Mean joint angle along the finger's chain; 180 for a straight finger.
  float getCurl(int finger, const HandJointPoses& hand) const;
  // Knuckle flexion in [0, 360]; 180 for an unrotated knuckle.
  float getFlexion(int finger, const HandJointPoses& hand) const;
  float getAbduction(int finger, const HandJointPoses& hand) const;
  float getOpposition(int finger, const HandJointPoses& hand) const;
};

// Angle between u and v in degrees, negative when (u × v)·axis > 0.
float signedAngle(KYX::Vector3 u, KYX::Vector3 v, KYX::Vector3 axis);

}  // namespace tacx::interaction::grab

// Hands that follow a controller: four built-in poses blended by the controller's two
// analog values, with the thumb and the index finger snapping straight by its flags.
#pragma once

#include "quillet/controller_hand_poses.h"

namespace quillet {

using HandPose = HandPoseTable;

// Joint by joint: translation and scale linear, rotation spherical.
HandPose blendHandPoses(const HandPose& a, const HandPose& b, float t);
// Copies the start joint and each of its ancestors up to the wrist.
void copyFingerChain(const HandPose& source, int startJoint, HandPose& destination);
// The parent of hand joint 0-17 (-1 for the wrist).
int handJointParent(int joint);

class ControllerHandSynthesizer {
 public:
  // Left then right; 0.
  int synthesize(const kyxBodyControllerState& left, const kyxBodyControllerState& right, HandPose out[2]) const;
};

}  // namespace quillet

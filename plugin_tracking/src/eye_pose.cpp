#include "eye_pose.h"

namespace tracking {

void rotateGazesIntoHead(kyxpEyeGazesState& gazes, const float head[4]) {
  const float a = -head[0], b = -head[1], c = -head[2], hw = head[3];
  for (auto& eye : gazes.eyes) {
    const float qx = eye.orientation[0], qy = eye.orientation[1];
    const float qz = eye.orientation[2], qw = eye.orientation[3];
    eye.orientation[0] = hw * qx + a * qw + b * qz - c * qy;
    eye.orientation[1] = hw * qy + b * qw + c * qx - a * qz;
    eye.orientation[2] = hw * qz + c * qw + a * qy - b * qx;
    eye.orientation[3] = hw * qw - a * qx - b * qy - c * qz;
  }
}

void fillEyePose(const kyxpEyeGazesState& gazes, kyxAvatar2EyePose& pose) {
  for (int k = 0; k < 2; ++k) {
    const auto& gaze = gazes.eyes[k];
    auto& eye = pose.eyes[k];
    eye.orientation = {gaze.orientation[0], gaze.orientation[1], gaze.orientation[2],
                       gaze.orientation[3]};
    eye.position = {gaze.position[0], gaze.position[1], gaze.position[2]};
    eye.isValid = gaze.isValid != 0;
  }
}

}  // namespace tracking

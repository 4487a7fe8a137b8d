/*
 * Turns the state of two controllers into two hand poses by blending fixed pose tables. Each hand
 * is computed separately: analog values shape the whole hand first, then flags overwrite the thumb
 * or index chain. No state is kept between calls, so the same input gives the same hands.
 */
#include "quillet/controller_hand_synthesizer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quillet {

namespace {

constexpr int kRest = 0, kFist = 1, kCurled = 2, kExtended = 3;
constexpr int kThumbDistal = 4, kIndexDistal = 7;

void slerp(const float a[4], const float b[4], float t, float out[4]) {
  float d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
  float bb[4] = {b[0], b[1], b[2], b[3]};
  // A quaternion and its negative are the same rotation; flipping one makes the blend take the
  // shorter arc.
  if (d < 0.0f) {
    for (float& v : bb) v = -v;
    d = -d;
  }
  // Nearly equal rotations make sin(theta) approach zero, so a linear blend replaces the division
  // below.
  if (d > 0.99999988f) {
    for (int i = 0; i < 4; ++i) out[i] = (1.0f - t) * a[i] + t * bb[i];
    return;
  }
  const float theta = std::acos(d);
  const float s = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
  for (int i = 0; i < 4; ++i) out[i] = wa * a[i] + wb * bb[i];
}

HandPose handStep(const HandPoseTable* poses, const kyxBodyControllerState& state) {
  if (!state.active) return poses[kRest];
  const HandPose a = blendHandPoses(poses[kRest], poses[kFist], state.analog1);
  const HandPose b = blendHandPoses(poses[kRest], poses[kCurled], state.analog0);
  // The curl fades as analog1 grows: 0.8 and 0.1 give a weight of 0.6, while 0.8 and 0.4 give 0
  // and leave the fist blend alone.
  HandPose result = blendHandPoses(a, b, std::max(state.analog0 - 2.0f * state.analog1, 0.0f));
  // The flags come after the blends so that the straight finger wins over any curl.
  if (state.flag1) copyFingerChain(poses[kExtended], kThumbDistal, result);
  if (state.flag0) copyFingerChain(poses[kExtended], kIndexDistal, result);
  return result;
}

}  // namespace

int handJointParent(int joint) {
  constexpr std::array<int, 18> kParents{-1, 0, 1, 2, 3, 0, 5, 6, 0, 8, 9, 0, 11, 12, 0, 14, 15, 16};
  return joint >= 0 && joint < static_cast<int>(kParents.size()) ? kParents[static_cast<size_t>(joint)] : -1;
}

HandPose blendHandPoses(const HandPose& a, const HandPose& b, float t) {
  HandPose out;
  for (size_t j = 0; j < out.size(); ++j) {
    for (int i = 0; i < 3; ++i) {
      out[j].position[i] = (1.0f - t) * a[j].position[i] + t * b[j].position[i];
      out[j].scale[i] = (1.0f - t) * a[j].scale[i] + t * b[j].scale[i];
    }
    slerp(a[j].orientation, b[j].orientation, t, out[j].orientation);
  }
  return out;
}

void copyFingerChain(const HandPose& source, int startJoint, HandPose& destination) {
  // The thumb walks 4, 3, 2, 1, 0 and the index finger 7, 6, 5, 0. A negative start copies
  // nothing; a start must not exceed 17, since it is used as an index before its parent is looked
  // up.
  for (int joint = startJoint; joint >= 0; joint = handJointParent(joint)) {
    destination[static_cast<size_t>(joint)] = source[static_cast<size_t>(joint)];
  }
}

int ControllerHandSynthesizer::synthesize(const kyxBodyControllerState& left, const kyxBodyControllerState& right,
                                          HandPose out[2]) const {
  const HandPose hands[2] = {handStep(kControllerHandPoses[0], left), handStep(kControllerHandPoses[1], right)};
  out[0] = hands[0];
  out[1] = hands[1];
  return 0;
}

}  // namespace quillet

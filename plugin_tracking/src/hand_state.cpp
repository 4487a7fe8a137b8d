#include "hand_state.h"

#include <bit>
#include <cstdint>

namespace tracking {
namespace {

kyxAvatar2Quatf quaternion(const float (&q)[4]) { return {q[0], q[1], q[2], q[3]}; }

}  // namespace

void fillHand(const kyxpHandState& hand, int k, kyxAvatar2HandTrackingState& state) {
  state.isTracked[k] = (hand.status & 1u) != 0;
  state.isHighConfidence[k] = hand.confidence == std::bit_cast<std::uint32_t>(1.0f);
  auto& wrist = state.wristTransforms[k];
  wrist.position = {hand.wristPosition[0], hand.wristPosition[1], hand.wristPosition[2]};
  wrist.orientation = quaternion(hand.wristOrientation);
  wrist.scale = {1.0f, 1.0f, 1.0f};
  state.handScales[k] = hand.handScale;
  for (int bone = 0; bone < kyxpHandBoneCount; ++bone)
    state.boneRotations[k][bone] = quaternion(hand.boneRotations[bone]);
}

}  // namespace tracking

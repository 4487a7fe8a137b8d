// The two-hand frame the input-frame manager builds each frame for the hand-pose synthesis.
#pragma once

#include "quillet/pose.h"

#include <cstdint>

namespace quillet {

// 0 no input, 1 live, 2 re-acquired, 3 extrapolated, 4 no confidence or resting,
// 5 present and not classified, 6 settled.
enum HandInputState : int32_t {
  kNoInput = 0,
  kLive = 1,
  kReacquired = 2,
  kExtrapolated = 3,
  kNoConfidence = 4,
  kUnclassified = 5,
  kSettledInput = 6,
};

inline constexpr int kFrameJointCount = 24;

struct HandRecord {
  Pose wrist;
  Pose joints[kFrameJointCount];  // relative to the wrist
  int32_t state = kNoInput;
};

struct HandSphere {
  float centre[3] = {0.0f, 0.0f, 0.0f};
  float radius = 0.0f;
  float direction[3] = {0.0f, 0.0f, 0.0f};
};

struct InputFrame {
  uint8_t headValid = 1;
  Pose head;
  HandRecord hands[2];
  HandSphere handSpheres[2];
  uint32_t inputValid = 0;  // route A: 0x1 head, 0x2 left, 0x4 right; route B: 0x001, 0x010, 0x100
};

}  // namespace quillet

// One hand's output pose, which blends toward the pose of whichever source the hand
// should show whenever that source changes.
#pragma once

#include "quillet/scene_state.h"

#include <cstdint>

namespace quillet {

inline constexpr int64_t kNoSource = 5;

class QuilletHandPoseAnimator {
 public:
  explicit QuilletHandPoseAnimator(int32_t hand) : handIndex(hand) {}
  void update(const SceneState& scene, int64_t targetSource);

  int32_t handIndex;
  Pose output;
  int64_t currentSource = kNoSource;
  int64_t fromSource = kNoSource;
  Pose fromPose;
  double startTime = 0.0;
  double duration = 0.0;
  double progress = 0.0;
  double durationToOtherSource = 1.0;
  double durationToInputSource = 0.14;
  int32_t easing = 1;  // 1: sine ease in and out; otherwise linear
  bool animating = false;

 private:
  // False when the animation need not run: the output is already settled.
  bool startAnimation(const SceneState& scene, int64_t targetSource, const Pose& target);
};

}  // namespace quillet

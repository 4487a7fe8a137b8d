// Every frame, one wrist pose per hand that the body can always show: the live input while
// the hand is tracked, the last known good or input-derived pose during short gaps, and
// otherwise a rest pose that hangs the hand below its shoulder in the head's heading.
#pragma once

#include "quillet/hand_pose_animator.h"
#include "quillet/input_frame.h"
#include "quillet/quaternion.h"
#include "quillet/scene_state.h"
#include "quillet/tracking_categorization.h"

#include <cstdint>

namespace quillet {

// The frame's inputValid for the two routes.
inline constexpr uint32_t kHandTrackingRoute = 0x7;
inline constexpr uint32_t kControllerRoute = 0x111;

class HandPoseSynthesis {
 public:
  HandPoseSynthesis();

  void update(const InputFrame& frame, float timeStep);
  bool setSlot(int64_t source, int hand, bool filled, const Pose& pose) {
    return sceneState.setSlot(source, hand, filled, pose);
  }

  // Why each hand has or lacks tracking. A controller-route input state above 6 throws
  // std::out_of_range.
  void classifyHandStates(const InputFrame& frame);
  void classifyVisibility(const InputFrame& frame);
  int32_t classifyLostHand(const InputFrame& frame, int hand, bool justLost, int32_t previous);
  bool handsOccludeEachOther(const InputFrame& frame) const;

  float occlusionRadiusScale = 1.25f;
  float contactDistanceFactor = 1.1f;
  float selfOcclusionCos = 0.92f;
  float viewConeCos = 0.5f;
  float onFaceDistance = 0.25f;
  float sixthTuning = 0.75f;
  float projection[4][4] = {{1.0f, 0.0f, 0.0f, 0.0f},
                            {0.0f, 1.0f, 0.0f, 0.0f},
                            {0.0f, 0.0f, -1.0002f, -0.20002f},
                            {0.0f, 0.0f, -1.0f, 0.0f}};
  int32_t handStates[2] = {kHasTracking, kHasTracking};
  bool handUsable[2] = {true, true};

  SceneState sceneState;
  TrackingCategorization categorization;
  QuilletHandPoseAnimator animators[2] = {QuilletHandPoseAnimator(0), QuilletHandPoseAnimator(1)};

  float headingRate = 4.0f;
  float headingRampTime = 0.5f;
  float headingTurnThreshold = 0.3926991f;
  bool hasPreviousHeading = false;
  Quat previousHeading{0.0f, 0.0f, 0.0f, 1.0f};
  bool turning = false;
  float headingRamp = 0.0f;

 private:
  Quat smoothHeading(const Quat& heading, bool allTracked, float timeStep);
  void placeRestPoses(const InputFrame& frame, const Quat& heading);
};

}  // namespace quillet

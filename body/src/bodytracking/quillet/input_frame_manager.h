// Turns each frame's hand input into a clean two-hand frame: motion history per hand,
// re-acquisition of returning hands, extrapolation of lost ones, motion classification,
// and a bounding sphere and pointing direction per hand.
#pragma once

#include "quillet/hand_motion_classifier.h"
#include "quillet/input_frame.h"
#include "quillet/pose_ring_buffer.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace quillet {

// The previous wrist pose, for velocities.
struct HandMotionFit {
  // Linear and angular velocity since the previous pose; false without one.
  bool update(bool inputPresent, float timeStep, const Pose& pose, Sample3& linear, Sample3& angular);

  bool hasPrevious = false;
  Pose previous;
};

struct JointList {
  const Pose* first = nullptr;
  size_t count = 0;
  size_t stride = sizeof(Pose);  // bytes
};

struct InputFrameSettings {
  bool reacquireCheckEnabled = true;
  bool extrapolationEnabled = true;
  int32_t historyCapacity = 5;
  float reacquireConsistencyThreshold = 0.5f;
  float maxExtrapolationAge = 0.5f;
  bool classificationEnabled = true;
};

class InputFrameManager {
 public:
  using Observer = std::function<void(const Pose& pose, int32_t state, int hand)>;

  InputFrameManager();
  void configure(const InputFrameSettings& settings);
  void setHeadInput(const Pose& head, bool valid);
  // Hand tracking: the wrist and its joints. A hand index above 1 throws std::out_of_range.
  void updateHand(int hand, bool inputValid, const Pose& wrist, const JointList& joints, float timeStep,
                  const Observer* observer = nullptr);
  // A hand without joints, classified by its motion.
  void updateHandClassified(int hand, bool inputPresent, bool flagA, bool flagB, const Pose& wrist, float timeStep);
  // The extrapolated position while a lost hand is still being extrapolated.
  bool lastKnownGoodPose(int hand, float position[3]) const;

  static void fillHandRecord(HandRecord& record, const Pose& pose, int32_t state, const JointList& joints);
  static void computeHandSphere(const HandRecord& record, HandSphere& sphere, float blend);

  // Each hand's controller-motion filter.
  HandMotionClassifier& classifier(int hand) { return *hands_[hand & 1].classifier; }
  const InputFrame& frame() const { return frame_; }
  const InputFrameSettings& settings() const { return settings_; }

 private:
  struct Extrapolation {
    bool hasLastGood = false;
    float age = 3.4028235e38f;
    Vec3f velocity{};
    Vec3f extrapolatedPosition{};
    float lastGoodOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    Vec3f lastGoodPosition{};
  };
  struct Hand {
    std::unique_ptr<PoseRingBuffer> history = std::make_unique<PoseRingBuffer>();
    std::unique_ptr<HandMotionFit> motionFit = std::make_unique<HandMotionFit>();
    std::unique_ptr<HandMotionClassifier> classifier = std::make_unique<HandMotionClassifier>();
  };
  void extrapolationStep(int hand, float timeStep);

  Hand hands_[2];
  InputFrameSettings settings_;
  InputFrame frame_;
  Extrapolation extrapolation_[2];
};

}  // namespace quillet

// Whether a hand moves, has settled, or has rested long enough for its input to count
// as inferred rather than live.
#pragma once

#include "quillet/motion_window.h"
#include "quillet/pose.h"

#include <cstdint>
#include <memory>

namespace quillet {

// Windowed variance of a hand's linear and angular velocity.
class MotionVarianceClassifier {
 public:
  enum State : int32_t { kFilling = -1, kStill = 0, kSlow = 1, kMoving = 2, kRestingByMean = 3 };

  void classify(const Sample3& linear, const Sample3& angular);
  void reset();

  int32_t state = kFilling;
  double stillHysteresis = 1.0;
  double stillLinearStd = 0.0707;
  double stillAngularStd = 0.00316;
  double slowLinearStd = 43.8;
  double slowAngularStd = 0.436;
  double maxAngularSpeed = 0.1;
  double restMeanSpeed = -1.0;

 private:
  MotionWindow linear_;
  MotionWindow angular_;
};

// How long a condition has held.
struct HandPoseTimer {
  void accumulate(bool s, double timeStep) {
    if (active && s == state) {
      total += timeStep;
    } else {
      state = s;
      total = 0.0;
      active = true;
    }
  }
  bool isExpired(double duration) const { return total >= duration; }

  bool state = false;
  bool active = false;
  double total = 0.0;
};

class HandMotionClassifier {
 public:
  enum Result : int32_t { kNone = 0, kActive = 1, kSettled = 2, kResting = 3 };

  HandMotionClassifier();
  void update(float timeStep, bool flagA, bool flagB, const Pose& wrist, const Sample3& linear, const Sample3& angular);
  // The core starts over; the timers keep their values.
  void reset();
  bool inRestOrientation(const Pose& wrist) const;

  int32_t result() const { return result_; }
  MotionVarianceClassifier& core() { return *core_; }

  float restOrientationHold = 1.0f;
  float longStillTime = 2.0f;
  float shortStillTime = 0.5f;
  float settleTime = 0.25f;
  float restOrientationTolerance = 0.26f;

 private:
  std::unique_ptr<MotionVarianceClassifier> core_;
  HandPoseTimer motionTimer_, flagATimer_, flagBTimer_, orientationTimer_;
  int32_t result_ = kNone;
};

}  // namespace quillet

/*
 * Decides from velocity, wrist orientation and two input flags whether a hand is active, settled
 * or resting. The core keeps windows of linear and angular velocity and classifies each new pair
 * of samples. The outer class feeds that verdict, the flags and the orientation test into timers,
 * then compares how long each has held with the configured times.
 */
#include "quillet/hand_motion_classifier.h"

#include <algorithm>
#include <cmath>

namespace quillet {

namespace {

double norm(const Sample3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
double squaredNorm(const Sample3& v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

// The y component of the vector the rotation makes of v.
double rotatedY(const float q[4], const Sample3& v) {
  const double x = q[0], y = q[1], z = q[2], w = q[3];
  // Row 1 of the rotation matrix.
  const double r = 2.0 * (x * y + w * z) * v[0] + (1.0 - 2.0 * (x * x + z * z)) * v[1] + 2.0 * (y * z - w * x) * v[2];
  // Rounding can push the value just past 1, where acos would return NaN.
  return std::clamp(r, -1.0, 1.0);
}

}  // namespace

void MotionVarianceClassifier::classify(const Sample3& linear, const Sample3& angular) {
  linear_.addSample(linear);
  angular_.addSample(angular);
  if (linear_.sampleCount() < MotionWindow::kCapacity) {
    state = kFilling;
    return;
  }
  // A factor above 1 widens the limits while the hand is still, making that state harder to leave;
  // the default of 1 changes nothing.
  const double k = state == kStill ? stillHysteresis : 1.0;
  const double vL = norm(linear_.secondMoments());
  const double vA = norm(angular_.secondMoments());
  // The default restMeanSpeed of -1 turns this test off. When on, it goes first and ignores
  // angular motion.
  if (vL < stillLinearStd * stillLinearStd * k && restMeanSpeed > 0.0 &&
      squaredNorm(linear_.firstMoments()) < restMeanSpeed * restMeanSpeed) {
    state = kRestingByMean;
    return;
  }
  // The newest angular sample is tested by itself, so a sudden turn counts as moving before the
  // window's variance has caught up.
  if (squaredNorm(angular) <= maxAngularSpeed * maxAngularSpeed) {
    if (vL < stillLinearStd * stillLinearStd * k && vA < stillAngularStd * stillAngularStd * k) {
      state = kStill;
      return;
    }
    if (vL < slowLinearStd * slowLinearStd * k && vA < slowAngularStd * slowAngularStd * k) {
      state = kSlow;
      return;
    }
  }
  state = kMoving;
}

void MotionVarianceClassifier::reset() {
  state = kFilling;
  linear_.reset();
  angular_.reset();
}

HandMotionClassifier::HandMotionClassifier() : core_(std::make_unique<MotionVarianceClassifier>()) { core_->reset(); }

void HandMotionClassifier::reset() {
  core_->reset();
  result_ = kNone;
}

bool HandMotionClassifier::inRestOrientation(const Pose& wrist) const {
  // These are the angles between world up and the wrist's y and -z axes, so turning about the
  // vertical has no effect. The targets are near 134 degrees, with about 15 degrees of tolerance.
  const double a = std::acos(rotatedY(wrist.rotation, {0.0, 1.0, 0.0}));
  const double b = std::acos(rotatedY(wrist.rotation, {0.0, 0.0, -1.0}));
  return std::fabs(a - 2.33) < restOrientationTolerance && std::fabs(b - 2.34) < restOrientationTolerance;
}

void HandMotionClassifier::update(float timeStep, bool flagA, bool flagB, const Pose& wrist, const Sample3& linear,
                                  const Sample3& angular) {
  core_->classify(linear, angular);
  // A window that is still filling counts as movement, so no still time builds up before it is
  // full.
  const bool moving = core_->state == MotionVarianceClassifier::kMoving || core_->state == MotionVarianceClassifier::kFilling;
  motionTimer_.accumulate(moving, timeStep);
  flagATimer_.accumulate(flagA, timeStep);
  flagBTimer_.accumulate(flagB, timeStep);
  orientationTimer_.accumulate(inRestOrientation(wrist), timeStep);
  const double stillTime =
      orientationTimer_.state && orientationTimer_.isExpired(restOrientationHold) ? shortStillTime : longStillTime;
  // The frame on which a condition changes sets the total to 0. With steps of 0.1 s, a duration of
  // 0.25 s is met on the fourth false frame.
  auto heldFalse = [](const HandPoseTimer& timer, double duration) { return !timer.state && timer.isExpired(duration); };
  // Resting does not look at flagB, whereas settling requires it to have been false too.
  if (heldFalse(motionTimer_, stillTime) && heldFalse(flagATimer_, stillTime)) {
    result_ = kResting;
    return;
  }
  result_ = heldFalse(motionTimer_, settleTime) && heldFalse(flagATimer_, settleTime) && heldFalse(flagBTimer_, settleTime)
                ? kSettled
                : kActive;
}

}  // namespace quillet

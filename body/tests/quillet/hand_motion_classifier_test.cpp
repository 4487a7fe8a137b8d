/*
 * Drives the classifier with synthetic wrist motion and checks how its result moves between
 * kActive, kSettled and kResting. Time passes only through the step given to update, so frame
 * counts stand for durations, 90 to the second. State carries over between calls, which makes the
 * order of the expectations within a test matter. MotionWindow is tested separately against
 * directly computed moments.
 */
#include "quillet/hand_motion_classifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using quillet::HandMotionClassifier;
using quillet::MotionWindow;
using quillet::Pose;
using quillet::Sample3;

constexpr float kStep = 1.0f / 90.0f;
const Sample3 kZero{0.0, 0.0, 0.0};

// Frames of a hand held still with both flags false; the result after the last.
int32_t holdStill(HandMotionClassifier& classifier, int frames, const Pose& wrist = Pose{}) {
  for (int i = 0; i < frames; ++i) classifier.update(kStep, false, false, wrist, kZero, kZero);
  return classifier.result();
}

TEST(HandMotionClassifier, FillingCountsAsMovingThenAStillHandSettles) {
  HandMotionClassifier classifier;
  EXPECT_EQ(classifier.result(), 0);
  // 49 frames leave the 50-sample window one short, so the core state stays -1 until the next
  // frame.
  EXPECT_EQ(holdStill(classifier, 49), HandMotionClassifier::kActive);
  EXPECT_EQ(classifier.core().state, -1);
  EXPECT_EQ(holdStill(classifier, 1), HandMotionClassifier::kActive);
  EXPECT_EQ(classifier.core().state, 0);
  // 0.25 s after the window filled (the frame of the flip does not count).
  EXPECT_EQ(holdStill(classifier, 22), HandMotionClassifier::kActive);
  // At 90 Hz, 0.25 s is 22.5 frames: 22 frames (0.244 s) fall short, 24 (0.267 s) are past it. The
  // 160 frames after that make 184, or 2.04 s.
  EXPECT_EQ(holdStill(classifier, 2), HandMotionClassifier::kSettled);
  // Two seconds still with flag A false: resting.
  EXPECT_EQ(holdStill(classifier, 160), HandMotionClassifier::kResting);
  // A single frame with the first flag set ends resting at once.
  classifier.update(kStep, true, false, Pose{}, kZero, kZero);
  EXPECT_EQ(classifier.result(), HandMotionClassifier::kActive);
  classifier.reset();
  EXPECT_EQ(classifier.result(), 0);
  EXPECT_EQ(classifier.core().state, -1);
}

TEST(HandMotionClassifier, TheIntegrationsParametersNeverRest) {
  HandMotionClassifier classifier;
  classifier.restOrientationHold = 1.0f;
  // The largest float is a duration that is never reached. Both still times need it, because the
  // short one applies after the rest orientation was held and the long one otherwise.
  classifier.longStillTime = 3.4028235e38f;
  classifier.shortStillTime = 3.4028235e38f;
  classifier.settleTime = 0.25f;
  classifier.restOrientationTolerance = 0.26f;
  EXPECT_EQ(holdStill(classifier, 90 * 20), HandMotionClassifier::kSettled);
}

TEST(HandMotionClassifier, MovementAndRestOrientation) {
  HandMotionClassifier classifier;
  // 50 frames to fill the window and 30 more to settle, so the shaking starts from a settled hand.
  holdStill(classifier, 80);
  for (int i = 0; i < 60; ++i) {
    // The alternating sign keeps the mean at zero, so only the variance can reveal the motion. 60
    // frames are enough to push every still sample out of the window.
    const double v = (i % 2 ? 1.0 : -1.0) * 50.0;  // a shaking hand
    classifier.update(kStep, false, false, Pose{}, {v, 0.0, 0.0}, kZero);
  }
  EXPECT_EQ(classifier.core().state, 2);
  EXPECT_EQ(classifier.result(), HandMotionClassifier::kActive);

  // Up (0, 1, 0) turned 2.33 rad and forward (0, 0, -1) 2.34 rad away from +y.
  Pose resting;
  const float q[4] = {-0.91814059f, -0.09370079f, 0.03908984f, 0.38302741f};
  std::copy(q, q + 4, resting.rotation);
  EXPECT_TRUE(classifier.inRestOrientation(resting));
  EXPECT_FALSE(classifier.inRestOrientation(Pose{}));
  // Held in the rest orientation for a second, half a second still is enough to rest;
  // otherwise it takes two.
  HandMotionClassifier rested, level;
  // After 50 frames of filling, 90 remain: one second still, more than the half second and less
  // than the two.
  EXPECT_EQ(holdStill(rested, 140, resting), HandMotionClassifier::kResting);
  EXPECT_EQ(holdStill(level, 140), HandMotionClassifier::kSettled);
}

TEST(MotionWindow, HoldsTheLastFiftySamplesAndRebuildsItsMoments) {
  MotionWindow window;
  std::vector<Sample3> samples;
  // The offset of 1000 is large against the amplitude of 10, and thousands of samples leave the
  // window, so rounding errors that built up in the running moments would show.
  for (int i = 0; i < 10060; ++i) {
    const double x = std::sin(0.37 * i) * 10.0 + 1000.0;
    samples.push_back({x, -x, 0.5 * x});
    window.addSample(samples.back());
  }
  EXPECT_EQ(window.sampleCount(), 50);
  double mean = 0.0, variance = 0.0;
  for (size_t i = samples.size() - 50; i < samples.size(); ++i) mean += samples[i][0] / 50.0;
  // Divides by 50, not 49: secondMoments is the population variance.
  for (size_t i = samples.size() - 50; i < samples.size(); ++i) variance += (samples[i][0] - mean) * (samples[i][0] - mean) / 50.0;
  EXPECT_NEAR(window.firstMoments()[0], mean, 1e-9);
  EXPECT_NEAR(window.secondMoments()[0], variance, 1e-6);
  EXPECT_NEAR(window.firstMoments()[1], -mean, 1e-9);
  window.reset();
  EXPECT_EQ(window.sampleCount(), 0);
  EXPECT_EQ(window.firstMoments()[0], 0.0);
}

TEST(MotionWindowDeathTest, NegativeWeightsAndVariancesStopTheProcess) {
  // The expected text is a regular expression, hence the escaped braces. The third argument is the
  // weight, the second the variance.
  EXPECT_DEATH(quillet::RunningMoments(0.0, 0.0, -1.0), "initialWeight >= Scalar\\{0\\}");
  EXPECT_DEATH(quillet::RunningMoments(0.0, -1.0, 0.0), "factorization.isPositive\\(\\)");
}

}  // namespace

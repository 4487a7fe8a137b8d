/*
 * Runs BodyCalibrator on the device poses of a synthetic user and checks the mode, status and
 * measurements it reports. The fixture pairs a user, who may be scaled, with an unscaled model for
 * the calibrator to fit. Tests feed single frames to calibrate() or hold a pose for a run of
 * frames, then read getCalibrationInfo(). One test loads the fake runtime to see the event sent on
 * destruction.
 */
#include "bodytracking/body_calibrator.h"
#include "bodytracking/foot_placement.h"

#include "fake_runtime.h"
#include "synthetic_user.h"

#include <gtest/gtest.h>

#include <cmath>

namespace KYXBodyTracking {
namespace {

using body_models::plausiblePose;

// Members are initialised in the order they are declared, whatever the initialiser list says, so
// config and model must stay above calibrator, whose constructor reads both.
struct CalibratorFixture {
  explicit CalibratorFixture(const BodyTrackingConfig& c, float userScale = 1.0f)
      : config(c), user(BodyModelVersion::COBALT, userScale, c), model(BodyModelVersion::COBALT, 1.0f, c),
        calibrator(model.character(), config, 1234) {
    // The markers are built on the calibrator's current model, so it has to exist first; the lower
    // body is added to the same set before the calibrator receives it.
    markers = buildMarkerDefinitions(model.character(), calibrator.modelParameters(), config);
    FootPlacement(config).addLowerBodyMarkers(model.character(), calibrator.modelParameters(), markers);
    calibrator.setMarkerDefinitions(markers);
  }
  TrackingInputs inputs(const char* pose, float heading = 0.0f) const {
    return user.inputs(user.parameters(plausiblePose(pose), heading));
  }
  // Runs frames of a held pose; true when any frame changed the model.
  bool hold(const char* pose, int frames) {
    bool changed = false;
    // calibrate() stands left of the ||, so it runs on each frame even after a change was seen.
    // The frame counter is a member and carries on between holds: two holds of 90 use 0 to 179.
    for (int i = 0; i < frames; ++i)
      changed = calibrator.calibrate(frame++, inputs(pose), calibrator.restSkeleton()) || changed;
    return changed;
  }

  BodyTrackingConfig config;
  bodytest::SyntheticUser user;
  bodytest::SyntheticUser model;
  BodyCalibrator calibrator;
  MarkerDefinitions markers;
  uint64_t frame = 0;
};

TEST(BodyCalibrator, GrowOnlyStartsFromDefaultsWithoutAnEstimate) {
  BodyTrackingConfig config;
  config.enableGrowOnlyCalibration = true;
  config.onlineArmLengthEstimation = false;
  CalibratorFixture f(config);
  TrackingInputs broken = f.inputs("stand");
  // Doubling the coefficients makes the quaternion's length 2. Such a frame is refused without
  // starting a calibration, and the next one, with proper inputs, starts it.
  broken.at(MarkerType::Head).orientation.coeffs() *= 2.0f;
  EXPECT_FALSE(f.calibrator.calibrate(0, broken, f.calibrator.restSkeleton()));
  EXPECT_EQ(f.calibrator.mode(), CalibrationMode::None);
  EXPECT_TRUE(f.calibrator.calibrate(1, f.inputs("stand"), f.calibrator.restSkeleton()));
  const CalibrationInfo info = f.calibrator.getCalibrationInfo();
  EXPECT_EQ(info.mode, CalibrationMode::Automatic);
  EXPECT_FLOAT_EQ(info.height, 161.0f);
  EXPECT_FLOAT_EQ(info.armLength, 77.0f);
  EXPECT_EQ(info.calibrationCount, 1);
  EXPECT_GE(info.bodyHeight, 161.0f);
}

TEST(BodyCalibrator, TPoseAbortsWhenAControllerDrops) {
  CalibratorFixture f{BodyTrackingConfig()};
  f.calibrator.startCalibration(f.inputs("tpose"));
  EXPECT_EQ(f.calibrator.mode(), CalibrationMode::MultiFrameTPose);
  EXPECT_NEAR(f.calibrator.getCalibrationInfo().height, f.user.inputs(f.user.parameters(plausiblePose("tpose"))).at(MarkerType::Head).position.y(), 1e-3f);
  f.hold("tpose", 3);
  TrackingInputs dropped = f.inputs("tpose");
  // Slightly below the full confidence of 1 is already a drop: the running T-pose stops instead of
  // waiting for the hand to return.
  dropped.at(MarkerType::RightHand).confidence = 0.99f;
  EXPECT_FALSE(f.calibrator.calibrate(10, dropped, f.calibrator.restSkeleton()));
  EXPECT_EQ(f.calibrator.mode(), CalibrationMode::None);
  EXPECT_EQ(f.calibrator.getCalibrationInfo().status, CalibrationStatus::AbortedInvalidInputs);
}

TEST(BodyCalibrator, TPoseCompletesOrFailsAtTheEndOfTheWindow) {
  {
    CalibratorFixture f{BodyTrackingConfig()};
    f.calibrator.startCalibration(f.inputs("tpose"));
    // The window is 20 frames by default, so 30 run past its end.
    EXPECT_TRUE(f.hold("tpose", 30));
    const CalibrationInfo info = f.calibrator.getCalibrationInfo();
    EXPECT_EQ(info.mode, CalibrationMode::Fixed);
    EXPECT_EQ(info.status, CalibrationStatus::Ok);
  }
  BodyTrackingConfig config;
  config.onlineArmLengthEstimation = false;
  CalibratorFixture f(config);
  f.calibrator.startCalibration(f.inputs("tpose"));
  EXPECT_FALSE(f.hold("tpose", 30));
  EXPECT_EQ(f.calibrator.mode(), CalibrationMode::None);
  EXPECT_EQ(f.calibrator.getCalibrationInfo().status, CalibrationStatus::NotEnoughMeasurements);
}

TEST(BodyCalibrator, ControllerMeasurements) {
  BodyTrackingConfig config;
  config.markerOffsets.leftHand.position = {5, 0, 0};
  config.markerOffsets.rightHand.position = {-5, 0, 0};
  CalibratorFixture f(config);
  TrackingInputs in = f.inputs("stand");
  in.at(MarkerType::LeftHand).position = {75, 120, 0};
  in.at(MarkerType::RightHand).position = {-75, 120, 0};
  // The controllers are 150 apart; half of that, less the marker offset of 5, is the expected 70.
  EXPECT_NEAR(f.calibrator.measureControllersArmLength(in), 70.0f, 1e-4f);
  in.at(MarkerType::RightHand).confidence = 0.25f;
  const float oneHand = (in.at(MarkerType::LeftHand).position - in.at(MarkerType::Head).position).norm() * 0.8f;
  EXPECT_NEAR(f.calibrator.measureControllersArmLength(in), oneHand, 1e-4f);

  // The fixture holds its own copy of the config, so the switch needs a new one to take effect.
  config.enableOneHandCalibration = false;
  CalibratorFixture off(config);
  EXPECT_FLOAT_EQ(off.calibrator.measureControllersArmLength(in), 0.0f);
}

TEST(BodyCalibrator, HandsMeasureTheSameArmWhicheverWayTheUserFaces) {
  BodyTrackingConfig config;
  config.handsMode = true;
  CalibratorFixture f(config);
  const float front = f.calibrator.measureHandsArmLength(f.inputs("reach_forward"));
  const float back = f.calibrator.measureHandsArmLength(f.inputs("reach_forward", static_cast<float>(M_PI)));
  const float side = f.calibrator.measureHandsArmLength(f.inputs("reach_forward", 2.0f));
  EXPECT_GT(front, 0.8f * f.user.armLength());
  EXPECT_NEAR(back, front, 0.5f);
  EXPECT_NEAR(side, front, 0.5f);
  // Hands at the sides do not count.
  EXPECT_FLOAT_EQ(f.calibrator.measureHandsArmLength(f.inputs("stand")), 0.0f);
}

TEST(BodyCalibrator, GrowOnlyFollowsAScaledUserThroughATPose) {
  BodyTrackingConfig config;
  config.enableGrowOnlyCalibration = true;
  config.scaleByDesiredInputs = true;
  CalibratorFixture f(config, 1.1f);
  f.hold("stand", 90);
  f.hold("tpose", 90);
  const CalibrationInfo info = f.calibrator.getCalibrationInfo();
  EXPECT_EQ(info.mode, CalibrationMode::Automatic);
  EXPECT_NEAR(info.height, f.user.headsetHeight(), 5.0f);
  EXPECT_NEAR(info.armLength, f.user.armLength(), 5.0f);
}

TEST(BodyCalibrator, SetCalibrationReportsTheModelsOwnArmForANegativeOne) {
  CalibratorFixture f{BodyTrackingConfig()};
  f.calibrator.setCalibration(180.0f, -1.0f);
  CalibrationInfo info = f.calibrator.getCalibrationInfo();
  EXPECT_EQ(info.mode, CalibrationMode::Fixed);
  EXPECT_FLOAT_EQ(info.height, 180.0f);
  EXPECT_GT(info.armLength, 60.0f);
  // Zero is kept as given, unlike -1, which is replaced by the model's arm.
  f.calibrator.setCalibration(170.0f, 0.0f);
  EXPECT_FLOAT_EQ(f.calibrator.getCalibrationInfo().armLength, 0.0f);
  f.calibrator.setCalibration(170.0f, 80.0f);
  info = f.calibrator.getCalibrationInfo();
  EXPECT_FLOAT_EQ(info.armLength, 80.0f);
  EXPECT_EQ(info.calibrationCount, 3);
  // Invalid inputs to a start: everything zeroed, no mode.
  TrackingInputs broken = f.inputs("stand");
  // One NaN coordinate is enough to refuse the start, and the refusal also wipes the count of the
  // three earlier calibrations.
  broken.at(MarkerType::LeftHand).position.x() = NAN;
  f.calibrator.startCalibration(broken);
  info = f.calibrator.getCalibrationInfo();
  EXPECT_EQ(info.mode, CalibrationMode::None);
  EXPECT_EQ(info.calibrationCount, 0);
  EXPECT_FLOAT_EQ(info.height, 0.0f);
  EXPECT_TRUE(f.calibrator.modelParameters().isZero());
}

TEST(BodyCalibrator, SendsItsCalibrationSummaryWhenDestroyed) {
  // Declared outside the block so that it is loaded before the calibrator exists and still records
  // when the calibrator is destroyed at the block's end.
  bodytest::FakeHeadsetRuntime runtime;
  {
    CalibratorFixture f{BodyTrackingConfig()};
    f.calibrator.setCalibration(175.0f, 80.0f);
    f.calibrator.setCalibration(180.0f, 82.0f);
    EXPECT_TRUE(runtime.takeEvents("bt_calibration").empty());
  }
  const auto sent = runtime.takeEvents("bt_calibration");
  // Two calibrations were set, yet a single summary goes out. The id is the 1234 that the fixture
  // passes in, and max_height stays at -1 although 175 and 180 were set.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].value("reason"), "one-shot height wingspan set");
  EXPECT_EQ(sent[0].value("bt_session_id"), "1234");
  EXPECT_EQ(sent[0].value("max_height"), "-1.000000");
}

TEST(HorizontalCosine, IgnoresHeightAndDegenerateVectors) {
  // Dropping y leaves (1, 0) and (2, 0), which point the same way. A vertical vector has no length
  // left after that, and the result is 0 rather than NaN.
  EXPECT_NEAR(horizontalCosine({1, 5, 0}, {2, -3, 0}), 1.0f, 1e-6f);
  EXPECT_NEAR(horizontalCosine({1, 0, 0}, {0, 0, 1}), 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(horizontalCosine({0, 1, 0}, {1, 0, 0}), 0.0f);
}

}  // namespace
}  // namespace KYXBodyTracking

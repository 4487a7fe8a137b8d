/*
 * Feeds a BodyIKTracker with markers computed from a synthetic user whose true pose is known, then
 * checks what comes back: the solved skeleton, the success, cause and confidence values, reset
 * events, log lines, modality and calibration. Frames go through solveFrame, and compare measures
 * a solved skeleton against the truth. A tracker carries its parameters from one frame to the
 * next, so the order of solves inside a test is part of that test. Reset events are read from the
 * fake runtime and log lines from a sink shared by the whole process, so tests drain both before
 * the frames they want to count.
 */
#include "bodytracking/body_ik_tracker.h"
#include "bodytracking/tracker_kinematics.h"

#include "fake_runtime.h"
#include "synthetic_user.h"

#include "xrlog/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace KYXBodyTracking {
namespace {

// Worst deviations of one frame: distances in the skeleton's length unit, angles in radians. Left
// and right share a field, so wrist and elbow hold the worse side. The zero defaults matter
// because compare raises these values with max.
struct Errors {
  float head = 0, headAngle = 0, wrist = 0, wristAngle = 0, elbow = 0, heading = 0;
};

// The vector part of the relative rotation has length sin(angle/2) and w is cos(angle/2). Taking
// |w| makes q and -q, which are the same rotation, give the same result, between 0 and pi. For a
// quarter turn both are 0.7071, atan2 gives pi/4 and the result is pi/2.
float angleBetween(const kinetra::Quaternionf& a, const kinetra::Quaternionf& b) {
  const kinetra::Quaternionf q = a * b.conjugate();
  return 2.0f * std::atan2(q.vec().norm(), std::abs(q.w()));
}

// The truth is a parameter vector of the user's own model, so it is posed there and not on the
// tracker's character. Joints are matched by name in each character, which means the two need not
// number them alike. An index outside the state throws from at() instead of reading past the end.
Errors compare(const kinetra::Character& solvedModel, const kinetra::SkeletonState& solved, const bodytest::SyntheticUser& user,
               const kinetra::VectorXf& truth) {
  const kinetra::SkeletonState expected = user.state(truth);
  auto joint = [](const kinetra::Character& c, const kinetra::SkeletonState& s, const char* name) -> const kinetra::JointState& {
    return s.jointState.at(static_cast<size_t>(jointIndexOf(c, name)));
  };
  Errors e;
  // Raises the stored error to this joint's error if that is larger, which lets two sides write
  // into one field. A null angle skips the rotation, so the forearms are compared by position
  // alone.
  auto both = [&](const char* name, float& position, float* angle) {
    const auto& a = joint(solvedModel, solved, name);
    const auto& b = joint(user.character(), expected, name);
    position = std::max(position, (a.translation - b.translation).norm());
    if (angle) *angle = std::max(*angle, angleBetween(a.rotation, b.rotation));
  };
  both("b_head", e.head, &e.headAngle);
  both("b_l_wrist", e.wrist, &e.wristAngle);
  both("b_r_wrist", e.wrist, &e.wristAngle);
  both("b_l_forearm", e.elbow, nullptr);
  both("b_r_forearm", e.elbow, nullptr);
  // Angle of the forward axis around the vertical, from its x and z parts only, so a forward lean
  // leaves it unchanged. Forward along z gives 0, along x gives pi/2.
  auto heading = [](const kinetra::Quaternionf& q) {
    const kinetra::Vector3f forward = q * kinetra::Vector3f::UnitY();  // the torso frame's y is forward
    return std::atan2(forward.x(), forward.z());
  };
  float d = heading(joint(solvedModel, solved, "b_root").rotation) - heading(joint(user.character(), expected, "b_root").rotation);
  // Headings on either side of the pi seam would otherwise look a full turn apart: 3.1 - (-3.1) =
  // 6.2 becomes about -0.083 here.
  d = std::remainder(d, 2.0f * static_cast<float>(M_PI));
  e.heading = std::abs(d);
  return e;
}

const BodyModelVersion kVersions[] = {BodyModelVersion::SUPERSIMPLE, BodyModelVersion::SUPERSIMPLEV2,
                                      BodyModelVersion::COBALT, BodyModelVersion::MIRA};

// Runs one frame and drops the report. The tracker is changed by the call, so it matters even
// where a test ignores the result.
SolveResult solveFrame(BodyIKTracker& tracker, const TrackingInputs& inputs) {
  SolveResult result;
  SolveReport report;
  tracker.solve(inputs, true, result, report);
  return result;
}

TEST(BodyIKTracker, ConstructionReportsACalibrationReset) {
  // The runtime has to exist before the tracker, since the event under test is sent while the
  // tracker is being constructed.
  bodytest::FakeHeadsetRuntime runtime;
  BodyIKTracker tracker{BodyTrackingConfig()};
  const auto resets = runtime.takeEvents("bt_solver_reset");
  // An assertion that ends the test, because the next lines index the first event.
  ASSERT_EQ(resets.size(), 1u);
  EXPECT_EQ(resets[0].value("reason"), "calib");
  EXPECT_EQ(resets[0].value("frame"), "0");
  EXPECT_TRUE(tracker.modelParameters().isZero());
  EXPECT_EQ(tracker.modality(), 1);
}

TEST(BodyIKTracker, FollowsTheScriptedMotionOfEachModel) {
  for (BodyModelVersion version : kVersions) {
    BodyTrackingConfig config;
    config.bodyModelVersion = version;
    BodyIKTracker tracker(config);
    // User and tracker use the same model version, so the errors measure the solver and not a
    // difference between models.
    bodytest::SyntheticUser user(version);
    int failures = 0;
    for (const auto& frame : bodytest::scriptedMotion(user)) {
      const SolveResult result = solveFrame(tracker, user.inputs(frame.parameters));
      // Counted rather than checked on the spot, so a run of bad frames gives one failure per
      // model.
      failures += result.success ? 0 : 1;
      // Through the turn the head stays close.
      if (frame.heldPose.empty()) {
        EXPECT_LT(compare(tracker.character(), result.skeletonState, user, frame.parameters).head, 3.0f);
        continue;
      }
      // Earlier frames of a hold are solved but not measured. They give the tracker time to
      // settle, which is why the limits below are tighter than the 3.0 allowed while moving.
      if (!frame.endOfHold) continue;
      SCOPED_TRACE(std::to_string(static_cast<int>(version)) + " " + frame.heldPose);
      const Errors e = compare(tracker.character(), result.skeletonState, user, frame.parameters);
      EXPECT_LT(e.head, 1.0f);
      // Limits are written in degrees and converted to radians: 3 degrees is about 0.052.
      EXPECT_LT(e.headAngle, 3.0f * static_cast<float>(M_PI) / 180.0f);
      EXPECT_LT(e.heading, 10.0f * static_cast<float>(M_PI) / 180.0f);
      EXPECT_GT(result.confidence, 0.5f);
      // A solved frame reports cause 1 at near-full confidence and 2 below that, so 0.8 must come
      // with 2. The failing frame in the next test reports 3.
      EXPECT_EQ(result.cause, result.confidence >= 0.99f ? 1 : 2);
      EXPECT_LT(e.wrist, 2.0f);
      EXPECT_LT(e.wristAngle, 10.0f * static_cast<float>(M_PI) / 180.0f);
      EXPECT_LT(e.elbow, 10.0f);
    }
    EXPECT_EQ(failures, 0);
  }
}

TEST(BodyIKTracker, AControllerOutOfReachFailsTheFrameAndTheNextOneSolves) {
  BodyIKTracker tracker{BodyTrackingConfig()};
  bodytest::SyntheticUser user(BodyModelVersion::SUPERSIMPLE);
  const kinetra::VectorXf stand = user.parameters(body_models::plausiblePose("stand"));
  // Settles the tracker on a good pose first, so that the parameters saved next are those of a
  // successful solve.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(solveFrame(tracker, user.inputs(stand)).success);
  const kinetra::VectorXf before = tracker.modelParameters();
  TrackingInputs far = user.inputs(stand);
  // Puts the hand 250 units from the head while the other markers still describe a standing user,
  // a distance the arm cannot bridge.
  far.at(MarkerType::RightHand).position = far.at(MarkerType::Head).position + kinetra::Vector3f(0, 0, 250);
  far.at(MarkerType::RightHand).confidence = 0.2f;  // no jump reset
  const SolveResult failed = solveFrame(tracker, far);
  EXPECT_FALSE(failed.success);
  EXPECT_EQ(failed.cause, 3);
  EXPECT_EQ(failed.confidence, 0.0f);
  // A failed result still carries a state for each joint of the skeleton, so callers can index it
  // without checking success first.
  EXPECT_EQ(failed.skeletonState.jointState.size(), tracker.restSkeleton().jointState.size());
  // The failed frame must not leave its mark on the parameters. The next frame then starts from
  // the last good pose, which the final check relies on.
  EXPECT_TRUE(tracker.modelParameters().isApprox(before));
  EXPECT_TRUE(solveFrame(tracker, user.inputs(stand)).success);
}

TEST(BodyIKTracker, AMarkerJumpResetsTheSolver) {
  bodytest::FakeHeadsetRuntime runtime;
  BodyIKTracker tracker{BodyTrackingConfig()};
  bodytest::SyntheticUser user(BodyModelVersion::SUPERSIMPLE);
  const kinetra::VectorXf stand = user.parameters(body_models::plausiblePose("stand"));
  solveFrame(tracker, user.inputs(stand));
  // Throws away the events of construction and of the first solve, so the loop counts just its own
  // resets.
  runtime.takeEvents();
  // Each round moves the left hand away and back, so it ends in the pose the next round starts
  // from. At 0.5 the way out is ignored and one reset remains; at 0.9 both ways count and there
  // are two.
  for (float confidence : {0.5f, 0.9f}) {
    TrackingInputs moved = user.inputs(stand);
    moved.at(MarkerType::LeftHand).position.z() += 100.0f;
    moved.at(MarkerType::LeftHand).confidence = confidence;
    solveFrame(tracker, moved);
    solveFrame(tracker, user.inputs(stand));
    const auto resets = runtime.takeEvents("bt_solver_reset");
    SCOPED_TRACE(confidence);
    if (confidence > 0.5f) {
      ASSERT_EQ(resets.size(), 2u);  // there and back
      EXPECT_EQ(resets[0].value("reason"), "marker_jump");
    } else {
      // Only the way back, at full confidence, counts as a jump.
      EXPECT_EQ(resets.size(), 1u);
    }
  }
}

// The messages of the tracker's channel since the last call. Installing the sink
// once per process sends every line here instead of to standard output.
std::vector<std::string> takeTrackerLog() {
  // Function-local statics outlive the calls and are set up before the sink that writes to them.
  // The lambda can use them without a capture.
  static std::mutex mutex;
  static std::vector<std::string> lines;
  // The initializer of a static runs once even if several threads arrive together, so repeated
  // calls do not add the sink again.
  static const bool installed = [] {
    xrlog::LogRegistry::instance().addSink(
        "tracker-test",
        [](int32_t, const char* tag, uint64_t tagLength, const char* message, uint64_t length, void*) {
          // Tag and message come with explicit lengths, so neither is read as a null-terminated
          // string.
          if (std::string_view(tag, tagLength) == "BodyIK") {
            std::lock_guard lock(mutex);
            lines.emplace_back(message, length);
          }
          return 1;
        },
        nullptr);
    return true;
  }();
  (void)installed;
  std::lock_guard lock(mutex);
  // Hands over the collected lines and leaves an empty list in one step under the lock, so a line
  // is neither lost nor returned twice.
  return std::exchange(lines, {});
}

// The counts are shared by every tracker of the process, so the cases look at the
// spacing of the logged frames rather than at which frame comes first.
TEST(BodyIKTracker, InvalidFramesAndMarkerJumpsAreLoggedAtTheirRates) {
  bodytest::SyntheticUser user(BodyModelVersion::SUPERSIMPLE);
  const kinetra::VectorXf stand = user.parameters(body_models::plausiblePose("stand"));
  TrackingInputs far = user.inputs(stand);
  far.at(MarkerType::RightHand).position = far.at(MarkerType::Head).position + kinetra::Vector3f(0, 0, 250);
  far.at(MarkerType::RightHand).confidence = 0.2f;  // no jump
  TrackingInputs moved = user.inputs(stand);
  moved.at(MarkerType::LeftHand).position.z() += 100.0f;
  // Each case needs a frame sequence in which every solve triggers its message, or the spacing
  // would not equal the period. The far hand fails each time. The second case alternates moved and
  // standing frames, so each one jumps from the one before.
  const struct {
    const char* message;
    int period;
    std::function<TrackingInputs(int)> frame;
  } cases[] = {
      {"Invalid inputs, cannot process tracking", 30, [&](int) { return far; }},
      {"Reset due to marker jump", 10, [&](int i) { return i % 2 == 0 ? moved : user.inputs(stand); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    BodyIKTracker tracker{BodyTrackingConfig()};
    // Gives the first moved frame a standing pose to jump from. The log is then emptied so that
    // only the frames below are counted.
    solveFrame(tracker, user.inputs(stand));
    takeTrackerLog();
    // Solves the given number of frames and returns the indices at which the message appeared. The
    // log is drained after each solve, which ties a line to its frame.
    auto loggedFrames = [&](int count) {
      std::vector<int> logged;
      for (int i = 0; i < count; ++i) {
        solveFrame(tracker, c.frame(i));
        for (const std::string& line : takeTrackerLog())
          if (line == c.message) logged.push_back(i);
      }
      return logged;
    };
    // Three full periods hold exactly three logged frames wherever the shared count stands, for
    // example 7, 37 and 67 out of 90.
    const std::vector<int> logged = loggedFrames(3 * c.period);
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[1] - logged[0], c.period);
    EXPECT_EQ(logged[2] - logged[1], c.period);
    // In debug mode every occurrence is logged.
    tracker.setDebugMode(true);
    // The frame index restarts at 0, a moved frame. The run before had an even length and ended on
    // a standing frame, so this first one is a jump too.
    EXPECT_EQ(loggedFrames(4).size(), 4u);
  }
}

TEST(BodyIKTracker, ModalityAndHipLocks) {
  BodyIKTracker tracker{BodyTrackingConfig()};
  tracker.setModality(0);
  EXPECT_EQ(tracker.modality(), 0);
  EXPECT_EQ(tracker.config().assumedModality, Modality::Sitting);
  BodyTrackingConfig fixed;
  // With adaptation off, the tracker still reports the modality it was given, but the assumed
  // modality in its config stays at Standing.
  fixed.enableModalityAdaptation = false;
  BodyIKTracker still(fixed);
  still.setModality(0);
  EXPECT_EQ(still.modality(), 0);
  EXPECT_EQ(still.config().assumedModality, Modality::Standing);

  bodytest::SyntheticUser user(BodyModelVersion::SUPERSIMPLE);
  const kinetra::VectorXf stand = user.parameters(body_models::plausiblePose("stand"));
  // The lock target is the root position of the very pose the markers describe, so the lock and
  // the markers do not pull against each other.
  tracker.setHipLockTarget({kinetra::Quaternionf::Identity(), user.jointPosition(stand, "b_root"), 1.0f});
  tracker.enableImplicitHipLock();
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(solveFrame(tracker, user.inputs(stand)).success);
  // Solving must go on after the lock is released, not only while it holds.
  tracker.disableHipLock();
  EXPECT_TRUE(solveFrame(tracker, user.inputs(stand)).success);
}

TEST(BodyIKTracker, CalibrationRescalesTheModel) {
  BodyIKTracker tracker{BodyTrackingConfig()};
  tracker.setCalibration(180.0f, 80.0f);
  const CalibrationInfo info = tracker.getCalibrationInfo();
  EXPECT_EQ(info.mode, CalibrationMode::Fixed);
  EXPECT_FLOAT_EQ(info.armLength, 80.0f);
  const kinetra::Character c = tracker.character();
  // Parameters are all zero after construction, as the first test checks, so a positive scale here
  // comes from setCalibration. The index is looked up by name because it depends on the model.
  EXPECT_GT(tracker.modelParameters()[static_cast<Eigen::Index>(c.parameterTransform.getParameterIndex("scale_global"))], 0.0f);
}

}  // namespace
}  // namespace KYXBodyTracking

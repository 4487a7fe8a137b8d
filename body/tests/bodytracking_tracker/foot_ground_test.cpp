#include "bodytracking/body_ik_tracker.h"
#include "bodytracking/foot_placement.h"
#include "bodytracking/marker_definitions.h"
#include "bodytracking/tracker_kinematics.h"

#include "synthetic_user.h"

#include <gtest/gtest.h>

#include <string>

namespace KYXBodyTracking {
namespace {

constexpr int kSecond = static_cast<int>(bodytest::kFrameRate);

// A standing user, calibrated to his size so that the tracker places the feet:
// the solved foot markers rest on the ground the headset and the body height give,
// and after the whole user is lifted, on the new ground.
TEST(BodyIKTrackerFeet, AStandingCalibratedUsersFootMarkersRestOnTheGround) {
  const struct {
    BodyModelVersion version;
    float scale;
    float lift;  // cm, in one frame after a second of standing
  } cases[] = {{BodyModelVersion::SUPERSIMPLE, 1.0f, 0.0f}, {BodyModelVersion::SUPERSIMPLEV2, 1.0f, 0.0f},
               {BodyModelVersion::COBALT, 1.0f, 0.0f},      {BodyModelVersion::MIRA, 1.0f, 0.0f},
               {BodyModelVersion::SUPERSIMPLE, 1.1f, 0.0f}, {BodyModelVersion::SUPERSIMPLE, 0.9f, 0.0f},
               {BodyModelVersion::SUPERSIMPLE, 1.0f, 131.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.version)) + " scaled " + std::to_string(c.scale) + " lifted " +
                 std::to_string(c.lift));
    BodyTrackingConfig config;
    config.bodyModelVersion = c.version;
    BodyIKTracker tracker(config);
    const bodytest::SyntheticUser user(c.version, c.scale);
    tracker.setCalibration(user.headsetHeight(), user.armLength());
    const kinetra::Character character = tracker.character();
    MarkerDefinitions markers;
    FootPlacement(tracker.config()).addLowerBodyMarkers(character, tracker.modelParameters(), markers);

    const TrackingInputs standing = user.inputs(user.parameters(body_models::plausiblePose("stand")));
    TrackingInputs lifted = standing;
    for (auto& [type, input] : lifted) input.position.y() += c.lift;
    SolveResult result;
    SolveReport report;
    for (int i = 0; i < 2 * kSecond; ++i) tracker.solve(i < kSecond ? standing : lifted, true, result, report);
    ASSERT_TRUE(result.success);
    const float ground = lifted.at(MarkerType::Head).position.y() - tracker.getCalibrationInfo().bodyHeight;
    for (MarkerType foot : {MarkerType::LeftFoot, MarkerType::RightFoot}) {
      const MarkerDefinition& m = markers.at(foot);
      EXPECT_NEAR((jointTransform(result.skeletonState, m.jointIndex) * m.positionOffset).y(), ground, 1.0f);
    }
  }
}

}  // namespace
}  // namespace KYXBodyTracking

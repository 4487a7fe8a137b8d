/*
 * Checks that body tracking catches up after the whole user moves at once. Every case runs on a
 * fresh context calibrated to a synthetic user, which first stands at the origin for a second and
 * is then shifted by each step's offset in turn. After each request the solved head and wrists are
 * compared with the user's own joints plus that offset. The context is kept through the steps of a
 * case, so a later step starts from the state the earlier one left.
 */
#include "kyx_body.h"

#include "body_api_fixture.h"
#include "bodyapi/coordinate_conversion.h"
#include "synthetic_user.h"
#include "three_point_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using KYXBodyTracking::BodyModelVersion;

constexpr int32_t kSystem = 3;  // metres
constexpr int kSecond = static_cast<int>(bodytest::kFrameRate);

// A standing user moved in one frame (a teleport, or lifted whole) must be
// followed again within half a second, and from then on in every frame. Frames
// come at 90 Hz.
class BodyApiJumps : public bodyapitest::BodyApiFixture {
 protected:
  struct Step {
    kinetra::Vector3f offset;  // centimetres, in the tracker's axes
    // A step shorter than this default is only a moment away and has no deadline of its own.
    int frames = kSecond;
  };

  // The solved head and wrists' farthest distance (cm) from the user's own.
  static float worstJointDistance(const kyxBodyPoseV2& pose, const bodytest::SyntheticUser& user,
                                  const kinetra::VectorXf& parameters, const kinetra::Vector3f& offset) {
    // The two columns come from separate numberings, the API's V2 indexes and the user model's
    // joint names, so a row must name the same joint in both.
    const struct {
      int index;  // in the V2 numbering
      const char* joint;
    } joints[] = {{7, "b_head"}, {13, "b_l_wrist"}, {19, "b_r_wrist"}};
    float worst = 0.0f;
    for (const auto& j : joints) {
      // The pose arrives in metres while the user's joints are in centimetres and internal axes,
      // so it is converted before the subtraction.
      const kyxBodyTransform solved = KYXBody::convertTransform(pose.joints[j.index], kSystem, KYXBody::kToInternal);
      const kinetra::Vector3f at(solved.position[0], solved.position[1], solved.position[2]);
      worst = std::max(worst, (at - user.jointPosition(parameters, j.joint) - offset).norm());
    }
    return worst;
  }

  void expectFollowed(float userScale, const std::vector<Step>& steps) {
    const bodytest::SyntheticUser user(BodyModelVersion::SUPERSIMPLE, userScale);
    const kyxBodyHandle handle = create(0, 1, kSystem);
    // The user is measured in centimetres and calibration takes metres. The second value is twice
    // the arm length.
    ASSERT_EQ(api.SetCalibration(handle, user.headsetHeight() / 100.0f, 2.0f * user.armLength() / 100.0f), 0u);
    const kinetra::VectorXf stand = user.parameters(body_models::plausiblePose("stand"));
    auto run = [&](const kinetra::Vector3f& offset, int frames) {
      KYXBodyTracking::TrackingInputs inputs = user.inputs(stand);
      // Every marker gets the same shift, so the pose itself stays the same and only its place
      // changes.
      for (auto& [type, input] : inputs) input.position += offset;
      const kyxBodyThreePointInput in = bodyapitest::threePointInput(inputs, kSystem);
      int firstFollowed = -1;
      for (int i = 0; i < frames; ++i) {
        kyxBodyPoseV2 pose{};
        EXPECT_EQ(api.FeedInput(handle, 0, &in, sizeof in), 0u);
        EXPECT_EQ(api.GetPoseV2Ext(handle, &pose, 1.0f / bodytest::kFrameRate), 0u);
        const float distance = worstJointDistance(pose, user, stand, offset);
        const bool follows = pose.poseValid == 1 && distance < 10.0f;
        // Latches the first good frame. If frame 3 is the first within 10 cm, frames 4 onwards
        // must all stay within it.
        if (firstFollowed < 0 && follows) firstFollowed = i;
        if (firstFollowed >= 0) {
          EXPECT_TRUE(follows) << "frame " << i << ", valid " << int{pose.poseValid} << ", " << distance << " cm off";
        }
      }
      return firstFollowed;
    };
    run(kinetra::Vector3f::Zero(), kSecond);
    for (const Step& step : steps) {
      SCOPED_TRACE(step.offset.transpose());
      const int firstFollowed = run(step.offset, step.frames);
      if (step.frames < kSecond) continue;  // a moment away, then back
      // Needed beside the next check, because -1 would pass as being below the limit.
      EXPECT_GE(firstFollowed, 0) << "never followed";
      EXPECT_LT(firstFollowed, kSecond / 2);
    }
    EXPECT_EQ(api.DestroyContext(handle), 0u);
  }
};

TEST_F(BodyApiJumps, ACalibratedUserIsFollowedAfterEveryJump) {
  // Offsets count from the origin, not from the step before, so {0, 0, 0} brings the user back.
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"teleported 3 m sideways", {{{300, 0, 0}}}},
      {"teleported just over the jump threshold", {{{85, 0, 0}}, {{0, 0, 0}}}},
      {"lifted 131 cm and set down again", {{{0, 131, 0}}, {{0, 0, 0}}}},
      {"lifted 131 cm for two frames", {{{0, 131, 0}, 2}, {{0, 0, 0}}}},
  };
  for (float scale : {1.0f, 1.1f})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", user scaled " + std::to_string(scale));
      expectFollowed(scale, c.steps);
    }
}

}  // namespace

/*
 * Checks two layers that correct the eye region from gaze percentages, one acting only with the
 * runtime rig and the other only without it. Both look up their clips when the asset resolver is
 * set and log what is missing, and both need tracked eye poses before the gaze has an effect. The
 * layer tests set a gaze for each eye, evaluate a pose and read its channels. Closing lids reduce
 * the gaze in both layers.
 */
#include <gtest/gtest.h>

#include "animation/pose.h"
#include "animation/pose_pool.h"
#include "log_capture.h"
#include "animation/layers/gaze_fixer_layer.h"
#include "animation/layers/gaze_retargeting_layer.h"
#include "tracked_entities.h"

namespace {

using animation::GazeFixerLayer;
using animation::GazeRetargetingLayer;
using animation::GazePercentage;

// Callers use the result as an unsigned subscript, so the name must exist in the rig; a missing
// one is reported here by name.
std::int32_t channel(const animation::Hierarchy& rig, const char* name) {
  const std::int32_t index = rig.findFloatIndex(name);
  EXPECT_GE(index, 0) << name;
  return index;
}

// Value and mask go together, because a channel whose mask is 0 counts as not set and its value is
// ignored.
void setChannel(animation::Pose& pose, std::int32_t index, float value) {
  pose.floatValues[static_cast<std::size_t>(index)] = value;
  pose.setMask.floatMask[static_cast<std::size_t>(index)] = 1;
}

TEST(GazeFixerCurves, ReadChannelsBetweenTheirPointsAndBeyond) {
  animation::Pose pose(0, 1);
  struct Case {
    const char* what;
    const animation::Curve10& curve;
    float value;
    float expected;
  };
  const Case cases[] = {
      {"eyes closed at 0.25", GazeFixerLayer::kEyesClosedCurve, 0.25f, 0.5f * 0.22f + 0.5f * 0.342f},
      {"eyes closed at 1.2 extrapolates to 1", GazeFixerLayer::kEyesClosedCurve, 1.2f, 1.0f},
      {"upper lid at 1.2 extrapolates", GazeFixerLayer::kUpperLidCurve, 1.2f, 0.98125f},
      {"inner brow at 1", GazeFixerLayer::kInnerBrowCurve, 1.0f, 0.9f},
      {"other upper lid at 0.5", GazeFixerLayer::kOtherUpperLidCurve, 0.5f, 0.13125f},
      {"below 0 extends the first segment", GazeFixerLayer::kUpperLidCurve, -0.1f, -0.141667f},
  };
  for (const Case& c : cases) {
    setChannel(pose, 0, c.value);
    // At 0.25 the input lies halfway between points worth 0.22 and 0.342, giving 0.281. Outside
    // the range of points the nearest segment is carried on in a straight line.
    EXPECT_NEAR(animation::sampleCurve10(c.curve, pose, 0), c.expected, 1e-5f) << c.what;
  }
  EXPECT_EQ(animation::sampleCurve10(GazeFixerLayer::kInnerBrowCurve, pose, -1), 0.0f);
  // The value stays in place and only its flag is cleared, so the 0 below comes from the mask.
  pose.setMask.floatMask[0] = 0;
  EXPECT_EQ(animation::sampleCurve10(GazeFixerLayer::kEyesClosedCurve, pose, 0), 0.0f) << "a channel not set";
}

class GazeLayersTest : public animation_test::TrackedEntitiesTest {};

TEST_F(GazeLayersTest, TheGazeFixerAddsFixUpClipsByGazeUnlessTheLidsClose) {
  const std::shared_ptr<animation::Hierarchy> rig = animation::getRtRigHierarchy();
  const std::int32_t up = channel(*rig, "face_eyesLookUp_L"), down = channel(*rig, "face_eyesLookDown_L");
  const std::int32_t left = channel(*rig, "face_eyesLookLeft_L"), right = channel(*rig, "face_eyesLookRight_L");
  const std::int32_t closed = channel(*rig, "face_eyesClosed_L");
  auto assets = std::make_shared<animation_test::FaceAssets>(rig);
  assets->clips["gazeFixup_L_lookUp"] = animation_test::channelRamp(*rig, up);
  assets->clips["gazeFixup_L_lookDown"] = animation_test::channelRamp(*rig, down);
  assets->clips["gazeFixup_L_lookLeft"] = animation_test::channelRamp(*rig, left);
  assets->clips["gazeFixup_L_lookRight"] = animation_test::channelRamp(*rig, right);

  avatar::Entity& entity = create(0);
  resolveRig(entity);
  GazeFixerLayer layer(&entity, 0);
  EXPECT_EQ(layer.blendMode(), 0);
  LogCapture log;
  layer.setAssetResolver(assets);
  const auto errors = log.texts(logger::Level::Error);
  EXPECT_EQ(errors.size(), 4u) << "the right eye's clips are missing";
  EXPECT_NE(std::find(errors.begin(), errors.end(),
                      "GazeFixerLayer::Gaze Fixer Layer: can't find animation clip gazeFixup_R_lookDown."),
            errors.end());
  EXPECT_EQ(layer.mask().floatMask[static_cast<std::size_t>(up)], 1);
  // The mask holds channels moved by the clips. The closed channel is only read, so it stays out.
  EXPECT_EQ(layer.mask().floatMask[static_cast<std::size_t>(closed)], 0);
  EXPECT_EQ(layer.eyes()[0].channels[0], closed);

  // The first number is horizontal, positive to the left, and the second vertical, positive
  // upward. The left eye looks half left and half up, the right eye straight ahead.
  layer.setGazePercentages(GazePercentage(0.5f, 0.5f), GazePercentage(0.0f, 0.0f));
  animation::PosePool pool{rig};
  // A negative argument leaves the channel unset, which differs from setting it to 0. The layer
  // reads and writes the same pose.
  const auto evaluate = [&](float eyesClosed, float lookUp) {
    animation::Pose out{rig};
    if (eyesClosed >= 0.0f) setChannel(out, closed, eyesClosed);
    if (lookUp >= 0.0f) setChannel(out, up, lookUp);
    layer.evaluate(nullptr, out, out, pool);
    return out;
  };

  // Without eye poses nothing changes.
  animation::Pose out = evaluate(-1.0f, -1.0f);
  EXPECT_EQ(out.setMask.floatMask[static_cast<std::size_t>(up)], 0);

  provideEyePoses(entity, true);
  out = evaluate(-1.0f, -1.0f);
  EXPECT_NEAR(out.floatValues[static_cast<std::size_t>(up)], 0.5f, 1e-5f);
  EXPECT_NEAR(out.floatValues[static_cast<std::size_t>(down)], 0.0f, 1e-5f);
  // A left gaze of 0.5 yields 0.6 * 0.5 = 0.3 for the left eye, while the upward 0.5 passes in
  // full.
  EXPECT_NEAR(out.floatValues[static_cast<std::size_t>(left)], (1.0f - 0.4f) * 0.5f, 1e-5f);
  EXPECT_NEAR(out.floatValues[static_cast<std::size_t>(right)], 0.0f, 1e-5f);
  // The right channel gets 0 but is still marked set, as it is in the layer's mask.
  EXPECT_EQ(out.setMask.floatMask[static_cast<std::size_t>(right)], 1);

  out = evaluate(1.0f, -1.0f);
  EXPECT_NEAR(out.floatValues[static_cast<std::size_t>(up)], 0.0f, 1e-5f) << "closed eyes take no fix-up";
  EXPECT_NEAR(out.floatValues[static_cast<std::size_t>(left)], 0.0f, 1e-5f);

  // The 0.9 already in the channel plus the 0.5 added before would make 1.4, so the cap shows.
  out = evaluate(-1.0f, 0.9f);
  EXPECT_EQ(out.floatValues[static_cast<std::size_t>(up)], 1.0f) << "masked channels stop at 1";
}

TEST_F(GazeLayersTest, TheGazeFixerActsOnlyWithTheRuntimeRig) {
  const std::shared_ptr<animation::Hierarchy> rig = animation::getRtRigHierarchy();
  auto assets = std::make_shared<animation_test::FaceAssets>(rig);
  assets->clips["gazeFixup_L_lookUp"] = animation_test::channelRamp(*rig, channel(*rig, "face_eyesLookUp_L"));
  avatar::Entity& entity = create(0);
  provideEyePoses(entity, true);
  GazeFixerLayer layer(&entity, 0);
  layer.setAssetResolver(assets);
  // The mask stays empty without the runtime rig, even though the clip exists. Eye poses are
  // present and the upward gaze is full, so the missing rig alone explains the unchanged output.
  EXPECT_TRUE(layer.mask().floatMask.empty());
  layer.setGazePercentages(GazePercentage(0.0f, 1.0f), GazePercentage(0.0f, 1.0f));
  animation::PosePool pool{rig};
  animation::Pose out{rig};
  layer.evaluate(nullptr, out, out, pool);
  EXPECT_EQ(out.setMask.floatMask, std::vector<std::uint8_t>(out.floatValues.size(), 0));
}

// A face whose left eye has only its inner lid blendshapes, and the channels the
// retargeting clips raise.
std::shared_ptr<animation::Hierarchy> lidRig() {
  return animation::Hierarchy::create(
      "lids", 1, {"root"},
      {"anim_leftInnerEyeOpenExtra", "anim_leftInnerEyeClose", "anim_leftInnerEyeLowerLidClose", "up_l", "out_l",
       "in_l", "in_r"},
      {-1}, {math::Transform{}}, animation::PoseSpace::Local);
}

TEST_F(GazeLayersTest, GazeRetargetingFollowsTheGazeAndKeepsClosingLidsWithinOne) {
  auto rig = lidRig();
  auto assets = std::make_shared<animation_test::FaceAssets>(rig);
  assets->clips["retarget_eyes_look_up_l"] = animation_test::channelRamp(*rig, 3);
  assets->clips["retarget_eyes_look_left_l"] = animation_test::channelRamp(*rig, 4);
  assets->clips["retarget_eyes_look_right_l"] = animation_test::channelRamp(*rig, 5);
  assets->clips["retarget_eyes_look_left_r"] = animation_test::channelRamp(*rig, 6);
  avatar::Entity& entity = create(0);
  GazeRetargetingLayer layer(&entity, nullptr, 35);
  LogCapture log;
  layer.setAssetResolver(assets);
  const auto errors = log.texts(logger::Level::Error);
  EXPECT_NE(std::find(errors.begin(), errors.end(),
                      "GazeRetargetingLayer::Gaze Retargeting: can't find blendshape anim_leftOuterEyeOpenExtra."),
            errors.end());
  // A lid entry needs its open, close and lower lid channels together. The rig names all three for
  // the inner left lid and none for the outer one or the right eye.
  ASSERT_EQ(layer.eyes()[0].lids.size(), 1u) << "only the inner triple is complete";
  EXPECT_TRUE(layer.eyes()[1].lids.empty());

  layer.setGazePercentages(GazePercentage(0.5f, 0.5f), GazePercentage(0.5f, 0.0f));
  animation::PosePool pool{rig};
  const auto evaluate = [&](float close, float lower) {
    animation::Pose in{rig}, out{rig};
    setChannel(in, 1, close);
    setChannel(in, 2, lower);
    layer.evaluate(nullptr, out, in, pool);
    return out;
  };

  // Without eye poses: the input with the mask's channels marked set.
  animation::Pose out = evaluate(0.0f, 0.0f);
  // Channel 0 lies outside the mask and was not set in the input, so it alone stays 0.
  EXPECT_EQ(out.setMask.floatMask, (std::vector<std::uint8_t>{0, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(out.floatValues[3], 0.0f);

  provideEyePoses(entity, true);
  out = evaluate(0.0f, 0.0f);
  EXPECT_NEAR(out.floatValues[3], 0.5f, 1e-5f);
  EXPECT_NEAR(out.floatValues[4], 0.6f * 0.5f, 1e-5f) << "the left eye looks outward to the left";
  EXPECT_NEAR(out.floatValues[5], 0.0f, 1e-5f);
  EXPECT_NEAR(out.floatValues[6], 0.5f, 1e-5f) << "the right eye looking left looks inward";

  out = evaluate(0.8f, 0.6f);
  EXPECT_NEAR(out.floatValues[3], 0.0f, 1e-5f) << "closed lids take no gaze";
  // Close 0.8 and lower lid 0.6 add up to 1.4, so each is divided by that sum: about 0.571 and
  // 0.429, together 1.
  EXPECT_NEAR(out.floatValues[1], 0.8f / 1.4f, 1e-5f);
  EXPECT_NEAR(out.floatValues[2], 0.6f / 1.4f, 1e-5f);

  out = evaluate(0.2f, 0.3f);
  // The lid sum of 0.2 + 0.3 = 0.5 leaves a factor of 1 - 0.5 for the gaze, so 0.5 becomes 0.25.
  EXPECT_NEAR(out.floatValues[3], 0.5f * 0.5f, 1e-5f) << "half-closed lids halve the gaze";
}

TEST_F(GazeLayersTest, GazeRetargetingPassesThePoseThroughWithTheRuntimeRig) {
  auto rig = lidRig();
  auto assets = std::make_shared<animation_test::FaceAssets>(rig);
  assets->clips["retarget_eyes_look_up_l"] = animation_test::channelRamp(*rig, 3);
  avatar::Entity& entity = create(0);
  resolveRig(entity);
  provideEyePoses(entity, true);
  GazeRetargetingLayer layer(&entity, nullptr, 35);
  layer.setAssetResolver(assets);
  layer.setGazePercentages(GazePercentage(0.0f, 1.0f), GazePercentage(0.0f, 1.0f));
  animation::PosePool pool{rig};
  animation::Pose in{rig}, out{rig};
  setChannel(in, 0, 0.25f);
  layer.evaluate(nullptr, out, in, pool);
  EXPECT_EQ(out.floatValues, in.floatValues);
  // Even the set flags match the input; without the runtime rig the mask's channels would be
  // marked.
  EXPECT_EQ(out.setMask.floatMask, in.setMask.floatMask);
}

}  // namespace

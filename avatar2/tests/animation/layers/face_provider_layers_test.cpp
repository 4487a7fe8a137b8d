/*
 * Checks the two layers that turn tracked face weights and eye poses into pose data. The tests
 * write tracking input onto an entity, step reads it into the layer's own weights or angles, and
 * evaluate writes those onto the channels or joints found in the resolved hierarchy. Setting the
 * asset resolver is what supplies these indices and the distance between the avatar's eyes. The
 * eye tests follow the angles from orientation through clamping and vergence to joint rotations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "animation/pose.h"
#include "animation/pose_pool.h"
#include "animation/serialization/migration_helper.h"
#include "core/math/quaternion.h"
#include "animation/layers/eye_pose_provider_layer.h"
#include "animation/service/face_channels.h"
#include "animation/layers/face_pose_provider_layer.h"
#include "log_capture.h"
#include "tracked_entities.h"

namespace {

using animation::EyePoseProviderLayer;
using animation::FacePoseProviderLayer;

constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

math::Transform at(float x, float y, float z) {
  math::Transform t;
  t.translation = glm::vec4(x, y, z, 1.0f);
  return t;
}

// A head with both eyes 3 cm to each side, looking down -Z, and a few face channels.
std::shared_ptr<animation::Hierarchy> faceRig(bool bothEyes = true) {
  std::vector<std::string> joints{"root", "head", "LeftEye_jnt"};
  std::vector<std::int32_t> parents{-1, 0, 1};
  std::vector<math::Transform> rest{at(0, 0, 0), at(0, 1.6f, 0), at(-0.03f, 0, 0)};
  if (bothEyes) {
    joints.push_back("RightEye_jnt");
    parents.push_back(1);
    rest.push_back(at(0.03f, 0, 0));
  }
  auto rig = animation::Hierarchy::create("face", 1, joints,
                                          {"other", "face_browLowerer_L", "face_tongueOut", "face_upperLipRaiser_R"},
                                          parents, rest, animation::PoseSpace::Local);
  // A third component of -1 makes -Z the way the eyes look, so a positive turn about Y points them
  // to the left.
  rig->referenceAxis[2] = -1.0f;
  return rig;
}

class FaceProviderLayersTest : public animation_test::TrackedEntitiesTest {
 protected:
  void setEye(avatar::Entity& entity, std::size_t eye, glm::quat rotation, glm::vec3 position, bool valid = true) {
    kyxAvatar2EyeState& state = inputOf(entity).eyePose.eyes[eye];
    state.orientation = {rotation.x, rotation.y, rotation.z, rotation.w};
    state.position = {position.x, position.y, position.z};
    state.isValid = valid ? 1 : 0;
  }
};

TEST(FaceChannels, TrackedRowsSkipTheLowerLidDepressorsAndTheTongue) {
  EXPECT_EQ(animation::kFaceChannelNames[0], "face_browLowerer_L");
  EXPECT_EQ(animation::kFaceChannelNames[80], "face_upperLipRaiser_R");
  const std::pair<std::size_t, std::string_view> rows[] = {
      {0, "face_browLowerer_L"}, {53, "face_lipsToward_RT"}, {54, "face_lowerLipDepressor_L"},
      {71, "face_upperLipRaiser_R"}};
  // Nine channels are skipped before the last row: face_upperLipRaiser_R is 80 in the full name
  // list and 71 here. The channel field repeats the tracked row, not the index in the full list.
  for (const auto& [row, name] : rows) {
    EXPECT_EQ(animation::kTrackedFaceChannels[row].name, name) << row;
    EXPECT_EQ(animation::kTrackedFaceChannels[row].channel, static_cast<std::int32_t>(row));
  }
}

TEST_F(FaceProviderLayersTest, FaceWeightsLandOnTheirChannelsOnlyWhileTheRigIsResolved) {
  auto rig = faceRig();
  avatar::Entity& entity = create(0);
  FacePoseProviderLayer layer(&entity, 10);
  layer.setAssetResolver(std::make_shared<animation_test::FaceAssets>(rig));
  // Each tracked row maps to an index in this rig, or to -1 where the rig has no such channel: row
  // 0 is float 1, row 71 is float 3, and row 1 is absent.
  EXPECT_EQ(layer.channelIndices()[0], 1);
  EXPECT_EQ(layer.channelIndices()[71], 3);
  EXPECT_EQ(layer.channelIndices()[1], -1);

  // Every row gets its own weight, so a value found in the output tells its row: 0.71 can come
  // only from row 71.
  std::vector<float> weights(72);
  for (std::size_t i = 0; i < weights.size(); ++i) weights[i] = 0.01f * static_cast<float>(i);
  inputOf(entity).faceWeights = weights;
  animation::PosePool pool{rig};
  animation::Pose in{rig}, out{rig};
  in.floatValues = {0.5f, 0.25f, 0.75f, 0.125f};
  in.setMask.floatMask = {1, 0, 1, 0};

  // Runtime rig off: the input passes unchanged.
  layer.step(0.1f);
  layer.evaluate(nullptr, out, in, pool);
  EXPECT_EQ(out.floatValues, in.floatValues);
  EXPECT_EQ(out.setMask.floatMask, in.setMask.floatMask);

  resolveRig(entity);
  layer.step(0.1f);
  layer.evaluate(nullptr, out, in, pool);
  // The tracked weight is multiplied by the modifier of its rig channel. Float 1 takes row 0,
  // whose weight of 0 replaces the 0.25 of the input.
  EXPECT_FLOAT_EQ(out.floatValues[3], animation::migration::getChannelModifier(3) * 0.71f);
  EXPECT_FLOAT_EQ(out.floatValues[1], animation::migration::getChannelModifier(1) * 0.0f);
  EXPECT_EQ(out.floatValues[2], 0.75f) << "the tongue is not tracked";
  EXPECT_EQ(out.setMask.floatMask, (std::vector<std::uint8_t>{1, 1, 1, 1}));

  // Weights of another size keep the last ones, with one warning per process.
  inputOf(entity).faceWeights.assign(10, 1.0f);
  LogCapture log;
  layer.step(0.1f);
  layer.step(0.1f);
  // Because the warning is given once per process, the count of 1 also needs that no earlier test
  // caused the same mismatch.
  const std::vector<std::string> warnings = log.texts(logger::Level::Warn);
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(),
                       "FacePoseProviderLayer::inputWeights.size() != weights_.size(), might be a hierarchy mismatch"),
            1);
  EXPECT_FLOAT_EQ(layer.weights()[71], 0.71f);
}

struct EyeCase {
  const char* what;
  glm::quat left;
  glm::quat right;
  bool clamp;
  float leftYaw, leftPitch, rightYaw, rightPitch;
};

TEST_F(FaceProviderLayersTest, EyeAnglesFromTrackedOrientationsWithinTheClampEllipse) {
  // math::quat lists w last, unlike the glm constructor, so this is the identity.
  const glm::quat forward = math::quat(0, 0, 0, 1);
  const glm::vec3 yAxis(0, 1, 0), xAxis(1, 0, 0);
  const EyeCase cases[] = {
      {"forward", forward, forward, true, 0, 0, 0, 0},
      {"left eye outward 0.5 rad clamps to 26 degrees", glm::angleAxis(0.5f, yAxis), forward, true, 26 * kDegree, 0,
       0, 0},
      {"up 0.1 rad stays", glm::angleAxis(0.1f, xAxis), glm::angleAxis(0.1f, xAxis), true, 0, 0.1f, 0, 0.1f},
      {"down past 12 degrees clamps", glm::angleAxis(-0.3f, xAxis), forward, true, 0, -12 * kDegree, 0, 0},
      {"120 degrees becomes 89 without the clamp", glm::angleAxis(120 * kDegree, yAxis), forward, false,
       89 * kDegree, 0, 0, 0},
      {"w below 0 is negated", -glm::angleAxis(-0.1f, yAxis), forward, true, -0.1f, 0, 0, 0},
  };
  avatar::Entity& entity = create(0);
  for (const EyeCase& c : cases) {
    // A new layer for each row keeps one row's angles and clamp setting from reaching the next.
    EyePoseProviderLayer layer(&entity, 30);
    layer.setClampEnabled(c.clamp);
    setEye(entity, 0, c.left, {-0.031f, 0, 0});
    setEye(entity, 1, c.right, {0.031f, 0, 0});
    layer.step(0.1f);
    const auto& eyes = layer.eyes();
    EXPECT_TRUE(eyes[0].valid && eyes[1].valid) << c.what;
    // 0.5 rad is about 28.6 degrees, over the sideways limit of 26, and -0.3 rad is about -17.2,
    // past the -12 allowed downward. Negating all four parts of a quaternion keeps its rotation,
    // so the last row still reads -0.1.
    EXPECT_NEAR(eyes[0].yaw, c.leftYaw, 1e-4f) << c.what;
    EXPECT_NEAR(eyes[0].pitch, c.leftPitch, 1e-4f) << c.what;
    EXPECT_NEAR(eyes[1].yaw, c.rightYaw, 1e-4f) << c.what;
    EXPECT_NEAR(eyes[1].pitch, c.rightPitch, 1e-4f) << c.what;
  }

  // An invalid eye rests at its default place, straight ahead.
  EyePoseProviderLayer layer(&entity, 30);
  setEye(entity, 0, glm::angleAxis(0.2f, yAxis), {}, false);
  layer.step(0.1f);
  EXPECT_FALSE(layer.eyes()[0].valid);
  EXPECT_EQ(layer.eyes()[0].yaw, 0.0f);
  // The position passed in and the 0.2 rad turn are both ignored; the eye falls back to 3.1 cm
  // left of centre.
  EXPECT_EQ(layer.eyes()[0].position, glm::vec3(-0.031f, 0, 0));
}

TEST_F(FaceProviderLayersTest, EyesAreReaimedAtTheVergencePointFromTheAvatarsOwnEyes) {
  avatar::Entity& entity = create(0);
  // The tracked eyes, 6.2 cm apart, converge half a metre ahead.
  const float tracked = std::atan(0.031f / 0.5f);
  setEye(entity, 0, glm::angleAxis(-tracked, glm::vec3(0, 1, 0)), {-0.031f, 0, 0});
  setEye(entity, 1, glm::angleAxis(tracked, glm::vec3(0, 1, 0)), {0.031f, 0, 0});

  EyePoseProviderLayer layer(&entity, 30);
  layer.setAssetResolver(std::make_shared<animation_test::FaceAssets>(faceRig()));
  EXPECT_NEAR(layer.avatarEyeDistance(), 0.06f, 1e-6f);
  layer.step(0.1f);
  // The avatar's eyes sit 3 cm from the middle instead of 3.1, so they turn less toward the same
  // point: atan(0.06) is about 3.43 degrees, where atan(0.062) is about 3.55.
  const float avatar = std::atan(0.03f / 0.5f);
  EXPECT_NEAR(layer.eyes()[0].yaw, -avatar, 1e-4f);
  EXPECT_NEAR(layer.eyes()[1].yaw, avatar, 1e-4f);
  const std::array<float, 4> normalized = layer.getNormalizedEyeAngles();
  // Both eyes turn toward the nose here, so both yaws are divided by the inward limit. Slots 0 and
  // 2 are the left and right yaw.
  EXPECT_NEAR(normalized[0], -avatar / layer.limits().inward, 1e-4f);
  EXPECT_NEAR(normalized[2], avatar / layer.limits().inward, 1e-4f);

  // With one eye joint only there is no eye distance, so the tracked angles stay.
  EyePoseProviderLayer oneEye(&entity, 30);
  oneEye.setAssetResolver(std::make_shared<animation_test::FaceAssets>(faceRig(false)));
  EXPECT_EQ(oneEye.avatarEyeDistance(), 0.0f);
  oneEye.step(0.1f);
  EXPECT_NEAR(oneEye.eyes()[0].yaw, -tracked, 1e-4f);

  // Parallel eyes meet nowhere: the yaws stay.
  setEye(entity, 0, glm::angleAxis(0.1f, glm::vec3(0, 1, 0)), {-0.031f, 0, 0});
  setEye(entity, 1, glm::angleAxis(0.1f, glm::vec3(0, 1, 0)), {0.031f, 0, 0});
  // This layer still has its avatar eye distance of 0.06, so only the lack of a meeting point
  // keeps the yaws unchanged.
  layer.step(0.1f);
  EXPECT_NEAR(layer.eyes()[0].yaw, 0.1f, 1e-4f);
  EXPECT_NEAR(layer.eyes()[1].yaw, 0.1f, 1e-4f);
}

TEST_F(FaceProviderLayersTest, OnlyTheEyeJointsAreWritten) {
  avatar::Entity& entity = create(0);
  setEye(entity, 0, glm::angleAxis(0.1f, glm::vec3(0, 1, 0)), {-0.031f, 0, 0});
  setEye(entity, 1, glm::angleAxis(0.05f, glm::vec3(1, 0, 0)), {0.031f, 0, 0});
  for (bool bothEyes : {true, false}) {
    auto rig = faceRig(bothEyes);
    EyePoseProviderLayer layer(&entity, 30);
    layer.setAssetResolver(std::make_shared<animation_test::FaceAssets>(rig));
    layer.step(0.1f);
    animation::PosePool pool{rig};
    animation::Pose in{rig}, out{rig};
    layer.evaluate(nullptr, out, in, pool);
    std::vector<std::uint8_t> expected(rig->getJointCount(), 0);
    expected[2] = 1;
    if (bothEyes) expected[3] = 1;
    EXPECT_EQ(out.setMask.jointMask, expected);
    const glm::quat left = out.jointTransforms[2].rotation;
    // The left eye was turned by yaw alone and the right by pitch alone, so each expected rotation
    // needs one angle.
    EXPECT_NEAR(std::abs(glm::dot(left, math::quatFromEuler(0.0f, layer.eyes()[0].yaw, 0.0f))), 1.0f, 1e-5f);
    EXPECT_EQ(out.jointTransforms[2].translation, rig->defaultPose->jointTransforms[2].translation);
    if (bothEyes) {
      const glm::quat right = out.jointTransforms[3].rotation;
      EXPECT_NEAR(std::abs(glm::dot(right, math::quatFromEuler(layer.eyes()[1].pitch, 0.0f, 0.0f))), 1.0f, 1e-5f);
    }
  }

  // Without the output's hierarchy no joint is set.
  EyePoseProviderLayer layer(&entity, 30);
  animation::Pose orphan(4, 0);
  // The mask starts at 1 throughout, so the zeros expected below show that evaluate cleared it.
  // The one pose serves as both input and output.
  orphan.setMask.jointMask.assign(4, 1);
  animation::PosePool pool{faceRig()};
  layer.evaluate(nullptr, orphan, orphan, pool);
  EXPECT_EQ(orphan.setMask.jointMask, std::vector<std::uint8_t>(4, 0));
}

}  // namespace

#include <gtest/gtest.h>

#include <cstring>

#include "tracking_abi.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "tracking_host.h"

namespace {

class TrackingExportsTest : public TrackingAbi {
 protected:
  void SetUp() override {
    Avatar2Abi::SetUp();
    start();
    entity = animatedEntity();
  }
  void frame() { ASSERT_EQ(update(1.0f / 60.0f), kyxAvatar2Result_Success); }

  kyxAvatar2EntityId entity = 0;
  TrackingHost host;
};

TEST_F(TrackingExportsTest, TheBodyPoseAndItsJointNamesReachTheHost) {
  auto getPoseValid = AVATAR2_EXPORT(kyxAvatar2Tracking_GetPoseValid);
  auto getPose = AVATAR2_EXPORT(kyxAvatar2Tracking_GetPose);
  auto getName = AVATAR2_EXPORT(kyxAvatar2Tracking_GetNameAtIndex);
  bool valid = true;
  EXPECT_EQ(getPoseValid(entity, &valid), kyxAvatar2Result_Success);
  EXPECT_FALSE(valid) << "no component yet";
  EXPECT_EQ(getPoseValid(entity, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(getPoseValid(entity + 100, &valid), kyxAvatar2Result_InvalidEntity);

  const kyxAvatar2TrackingDataContext record = host.body();
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Tracking_SetBodyTrackingContext)(entity, &record), kyxAvatar2Result_Success);
  char name[8];
  EXPECT_EQ(getName(entity, 1, name, sizeof name), kyxAvatar2Result_NotFound) << "no hierarchy yet";
  kyxAvatar2TrackingPoseView view{};
  EXPECT_EQ(getPose(entity, &view), kyxAvatar2Result_Success);
  EXPECT_EQ(view.jointCount, 0u);
  frame();
  ASSERT_EQ(getPoseValid(entity, &valid), kyxAvatar2Result_Success);
  EXPECT_TRUE(valid);
  ASSERT_EQ(getPose(entity, &view), kyxAvatar2Result_Success);
  ASSERT_EQ(view.jointCount, TrackingHost::kJoints);
  EXPECT_FLOAT_EQ(view.localTransforms[0].position.x, 0.5f);
  EXPECT_FLOAT_EQ(view.characterTransforms[2].position.x, 1.5f);
  EXPECT_EQ(view.parentIndices[3], 2);

  // "Hips" is joint type 1.
  std::memset(name, 'x', sizeof name);
  EXPECT_EQ(getName(entity, 1, name, 3), kyxAvatar2Result_BufferTooSmall);
  EXPECT_EQ(std::string(name, 4), "Hipx");
  EXPECT_EQ(getName(entity, 1, name, 4), kyxAvatar2Result_Success);
  EXPECT_EQ(std::string(name, 5), "Hipsx");
  EXPECT_EQ(getName(entity, 1, name, 5), kyxAvatar2Result_Success);
  EXPECT_STREQ(name, "Hips");
  EXPECT_EQ(getName(entity, 9, name, 5), kyxAvatar2Result_NotFound);
  EXPECT_EQ(getName(entity, 64, name, 5), kyxAvatar2Result_NotFound);
  EXPECT_EQ(getName(entity, 1, nullptr, 5), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(getName(entity, 1, name, 0), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Bad parameter in kyxAvatar2Tracking_GetNameAtIndex. Required bufferSize > 0"));

  host.poseAnswer = false;
  frame();
  EXPECT_EQ(getPose(entity, &view), kyxAvatar2Result_Success);
  EXPECT_EQ(view.localTransforms, nullptr);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Tracking_SetBodyTrackingContext)(entity, nullptr), kyxAvatar2Result_Success);
  EXPECT_EQ(getPose(entity, &view), kyxAvatar2Result_DataNotAvailable);
}

TEST_F(TrackingExportsTest, VisemesNeedAProviderThenFifteenFloats) {
  auto getVisemes = AVATAR2_EXPORT(kyxAvatar2Tracking_GetVisemes);
  float weights[16];
  std::fill(std::begin(weights), std::end(weights), -1.0f);
  EXPECT_EQ(getVisemes(entity, 14, weights), kyxAvatar2Result_DataNotAvailable);
  EXPECT_EQ(getVisemes(entity, 16, nullptr), kyxAvatar2Result_BadParameter);
  const kyxAvatar2LipSyncContext record = host.lipSync();
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Tracking_SetLipSyncContext)(entity, &record), kyxAvatar2Result_Success);
  EXPECT_EQ(getVisemes(entity, 14, weights), kyxAvatar2Result_BufferTooSmall);
  EXPECT_TRUE(logged("Buffer size: 14 is smaller than: 15"));
  ASSERT_EQ(getVisemes(entity, 16, weights), kyxAvatar2Result_Success);
  EXPECT_FLOAT_EQ(weights[0], 1.0f) << "before the first accepted record";
  frame();
  ASSERT_EQ(getVisemes(entity, 16, weights), kyxAvatar2Result_Success);
  EXPECT_FLOAT_EQ(weights[0], 0.0f);
  EXPECT_FLOAT_EQ(weights[3], 0.5f);
  EXPECT_FLOAT_EQ(weights[15], -1.0f);
}

TEST_F(TrackingExportsTest, FacePosesAndTheirBlendWeight) {
  auto getFace = AVATAR2_EXPORT(kyxAvatar2Input_GetFacePose);
  auto setWeight = AVATAR2_EXPORT(kyxAvatar2Input_SetFacePoseLipSyncBlendWeight);
  auto bindFace = AVATAR2_EXPORT(kyxAvatar2Input_SetFacePoseProvider);
  kyxAvatar2FacePose pose{};
  EXPECT_EQ(setWeight(entity, 0.5f), kyxAvatar2Result_DataNotAvailable);
  const kyxAvatar2FacePoseProvider record = host.facePose();
  ASSERT_EQ(bindFace(entity, &record), kyxAvatar2Result_Success);
  EXPECT_EQ(getFace(entity, &pose), kyxAvatar2Result_DataNotAvailable) << "not updated yet";
  EXPECT_EQ(getFace(entity, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(setWeight(entity, 1.5f), kyxAvatar2Result_Success);
  frame();
  ASSERT_EQ(getFace(entity, &pose), kyxAvatar2Result_Success);
  EXPECT_FLOAT_EQ(pose.expressionWeights[71], 0.5f);
  ASSERT_EQ(bindFace(entity, nullptr), kyxAvatar2Result_Success);
  EXPECT_EQ(getFace(entity, &pose), kyxAvatar2Result_DataNotAvailable);
  kyxAvatar2EyePose eyes{};
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Input_GetEyePose)(entity, &eyes), kyxAvatar2Result_DataNotAvailable);
}

}  // namespace

#include <gtest/gtest.h>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Body.h"
#include "platform/dynamic_library.h"

namespace {

// The runtime's body-tracking provider on the body library itself, which the runtime
// finds by name in its own folder, where the build puts both.
class BodyOnLibraryTest : public Avatar2Abi {
 protected:
  void SetUp() override {
    ASSERT_FALSE(platform::DynamicLibrary::findLoaded("libkyxbody.so")) << "loaded before the runtime asked for it";
    Avatar2Abi::SetUp();
    start();
  }
  static bool headAndControllers(kyxAvatar2InputTrackingState* state, void*) {
    *state = kyxAvatar2InputTrackingState{};
    state->headsetActive = 1;
    state->controllerActive[0] = state->controllerActive[1] = 1;
    state->headsetTransform = {{0, 1.6f, 0}, {0, 0, 0, 1}, {1, 1, 1}};
    state->controllerTransforms[0] = {{-0.3f, 1.1f, -0.2f}, {0, 0, 0, 1}, {1, 1, 1}};
    state->controllerTransforms[1] = {{0.3f, 1.1f, -0.2f}, {0, 0, 0, 1}, {1, 1, 1}};
    return true;
  }
};

TEST_F(BodyOnLibraryTest, ThreePointInputGivesValidSeventyJointPoses) {
  kyxAvatar2BodyProviderHandle provider = nullptr;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Body_CreateProvider)(0, &provider), kyxAvatar2Result_Success);
  const kyxAvatar2InputTrackingContext input{nullptr, headAndControllers};
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Body_SetInputTrackingContext)(provider, &input), kyxAvatar2Result_Success);
  kyxAvatar2TrackingDataContext record{};
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Body_InitializeDataContext)(provider, &record), kyxAvatar2Result_Success);
  kyxAvatar2EntityCreateInfo info{};
  info.features = kyxAvatar2EntityFeature_Animation;
  kyxAvatar2EntityId entity = 0;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Create)(&info, &entity), kyxAvatar2Result_Success);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Tracking_SetBodyTrackingContext)(entity, &record), kyxAvatar2Result_Success);
  for (int frame = 0; frame < 5; ++frame) ASSERT_EQ(update(1.0f / 60.0f), kyxAvatar2Result_Success);
  bool valid = false;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Tracking_GetPoseValid)(entity, &valid), kyxAvatar2Result_Success);
  EXPECT_TRUE(valid);
  kyxAvatar2TrackingPoseView view{};
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Tracking_GetPose)(entity, &view), kyxAvatar2Result_Success);
  ASSERT_EQ(view.jointCount, 70u);
  for (std::uint32_t i = 0; i < view.jointCount; ++i) EXPECT_LT(view.parentIndices[i], static_cast<int>(i));
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Body_DestroyProvider)(provider), kyxAvatar2Result_Success);
}

}  // namespace

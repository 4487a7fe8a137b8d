#include <gtest/gtest.h>

#include "../../support/initialize_info.h"
#include "tracking/body_shim/body_functions.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_LipSync.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "kyxAvatar2/kyxAvatar2_Tracking.h"
#include "platform/dynamic_library.h"
#include "tracking/body/external_item.h"
#include "tracking/body/lip_sync_provider.h"
#include "avatar2_body_fakes.h"

namespace {

// A running runtime in this process with one lip-sync provider on the stand-in library,
// bound to an animated entity.
class LipSyncLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_ = platform::DynamicLibrary::open(testkit::builtPath(FAKE_BODY_PATH)).value();
    fake_.function<void (*)()>("fakeBody_reset").value()();
    const kyxAvatar2InitializeInfo info = test_support::initializeInfo(6);
    ASSERT_EQ(kyxAvatar2_Initialize(&info), kyxAvatar2Result_Success);
    const kyxAvatar2LipSyncProviderConfig config{0, 16000, 256};
    ASSERT_EQ(kyxAvatar2LipSync_CreateProvider(&config, &handle_), kyxAvatar2Result_Success);
    kyxAvatar2LipSyncContext record{};
    ASSERT_EQ(kyxAvatar2LipSync_InitializeContext(handle_, &record), kyxAvatar2Result_Success);
    kyxAvatar2EntityCreateInfo entityInfo{};
    entityInfo.features = kyxAvatar2EntityFeature_Animation;
    ASSERT_EQ(kyxAvatar2Entity_Create(&entityInfo, &entity_), kyxAvatar2Result_Success);
    ASSERT_EQ(kyxAvatar2Tracking_SetLipSyncContext(entity_, &record), kyxAvatar2Result_Success);
  }
  void TearDown() override {
    kyxAvatar2LipSync_DestroyProvider(handle_);
    kyxAvatar2_Shutdown();
    body_shim::Shutdown();
  }

  tracking::BodyAPIVisemeProvider& provider() {
    return *tracking::ExternalItem<tracking::BodyAPIVisemeProvider>::fromHandle(handle_)->provider;
  }
  // The entity's weight of one viseme after a frame.
  float weightAfterFrame(int viseme) {
    EXPECT_EQ(kyxAvatar2_Update(0.016f), kyxAvatar2Result_Success);
    float weights[15] = {};
    EXPECT_EQ(kyxAvatar2Tracking_GetVisemes(entity_, 15, weights), kyxAvatar2Result_Success);
    return weights[viseme];
  }

  platform::DynamicLibrary fake_;
  kyxAvatar2LipSyncProviderHandle handle_ = nullptr;
  kyxAvatar2EntityId entity_ = 0;
};

TEST_F(LipSyncLockTest, AFrameThatFindsTheWeightsBusyKeepsTheLastOnes) {
  ASSERT_EQ(kyxAvatar2LipSync_SetViseme(handle_, 2, 50), kyxAvatar2Result_Success);
  EXPECT_FLOAT_EQ(weightAfterFrame(2), 0.5f);
  ASSERT_EQ(kyxAvatar2LipSync_SetViseme(handle_, 2, 80), kyxAvatar2Result_Success);
  {
    const auto busy = provider().lockWeights();
    EXPECT_FLOAT_EQ(weightAfterFrame(2), 0.5f) << "the frame does not wait for the feed";
  }
  EXPECT_FLOAT_EQ(weightAfterFrame(2), 0.8f);
}

}  // namespace

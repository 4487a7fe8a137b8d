#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tracking_abi.h"
#include "body_fake.h"
#include "kyxAvatar2/kyxAvatar2_Body.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_LipSync.h"

namespace {

class LipSyncExportsTest : public TrackingAbi {
 protected:
  void SetUp() override {
    Avatar2Abi::SetUp();
    start();
    create = AVATAR2_EXPORT(kyxAvatar2LipSync_CreateProvider);
    destroy = AVATAR2_EXPORT(kyxAvatar2LipSync_DestroyProvider);
    feed = AVATAR2_EXPORT(kyxAvatar2LipSync_FeedAudio);
    initContext = AVATAR2_EXPORT(kyxAvatar2LipSync_InitializeContext);
  }
  kyxAvatar2LipSyncProviderHandle make(int32_t mode = 0) {
    const kyxAvatar2LipSyncProviderConfig config{mode, 16000, 256};
    kyxAvatar2LipSyncProviderHandle handle = nullptr;
    EXPECT_EQ(create(&config, &handle), kyxAvatar2Result_Success);
    return handle;
  }
  kyxAvatar2Visemes poll(kyxAvatar2LipSyncProviderHandle handle, bool* answered = nullptr) {
    kyxAvatar2LipSyncContext record{};
    EXPECT_EQ(initContext(handle, &record), kyxAvatar2Result_Success);
    kyxAvatar2Visemes out{};
    const bool answer = record.visemeCallback(&out, record.context);
    if (answered != nullptr) *answered = answer;
    return out;
  }

  decltype(&kyxAvatar2LipSync_CreateProvider) create = nullptr;
  decltype(&kyxAvatar2LipSync_DestroyProvider) destroy = nullptr;
  decltype(&kyxAvatar2LipSync_FeedAudio) feed = nullptr;
  decltype(&kyxAvatar2LipSync_InitializeContext) initContext = nullptr;
};

// Runs first, before any test has loaded the fake library.
TEST_F(LipSyncExportsTest, WithoutTheBodyLibraryCreationAnswersUnknown) {
  const kyxAvatar2LipSyncProviderConfig config{0, 16000, 256};
  kyxAvatar2LipSyncProviderHandle handle = nullptr;
  EXPECT_EQ(create(&config, &handle), kyxAvatar2Result_Unknown);
  EXPECT_EQ(handle, nullptr);
  EXPECT_TRUE(logged("kyxBody_Initialize failed with 'not initialized' (4)"));
  kyxAvatar2BodyProviderHandle body = reinterpret_cast<kyxAvatar2BodyProviderHandle>(&handle);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Body_CreateProvider)(0, &body), kyxAvatar2Result_Unknown);
  EXPECT_EQ(body, nullptr);
}

TEST_F(LipSyncExportsTest, CreationChecksItsArgumentsAndMapsTheMode) {
  FakeBodyControl& fake = loadFakeBody();
  kyxAvatar2LipSyncProviderHandle handle = nullptr;
  const kyxAvatar2LipSyncProviderConfig bad{3, 16000, 256};
  EXPECT_EQ(create(nullptr, &handle), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(create(&bad, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(create(&bad, &handle), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("3 is not a valid lip sync mode"));
  handle = make(-1);
  EXPECT_TRUE(logged("Unknown lipsync mode -1"));
  EXPECT_EQ(fake.lastOptions.lipSyncType, 1);
  EXPECT_EQ(fake.lastOptions.sampleRate, 16000u);
  make(2);
  EXPECT_EQ(fake.lastOptions.lipSyncType, 3);
  EXPECT_EQ(fake.lastOptions.coordinateSystem, 3);
}

TEST_F(LipSyncExportsTest, SignalsAndAudioReachTheCallback) {
  FakeBodyControl& fake = loadFakeBody();
  const kyxAvatar2LipSyncProviderHandle handle = make();
  kyxAvatar2Visemes out = poll(handle);
  EXPECT_FLOAT_EQ(out.visemes[0], 1.0f);
  EXPECT_FLOAT_EQ(out.visemes[1], 0.0f);
  EXPECT_FLOAT_EQ(out.laughter, 0.0f);

  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2LipSync_SetViseme)(handle, 3, 40), kyxAvatar2Result_Success);
  EXPECT_FLOAT_EQ(poll(handle).visemes[3], 0.4f);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2LipSync_SetViseme)(handle, 15, 40), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2LipSync_SetSmoothing)(handle, 100), kyxAvatar2Result_Success);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2LipSync_SetSmoothing)(handle, 101), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Required checkValidParamter0100(smoothing)"));
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2LipSync_SetLaughter)(handle, 0), kyxAvatar2Result_Success);

  const std::int16_t samples[64] = {};
  EXPECT_EQ(feed(handle, 4, samples, 64), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(fake.audioCalls, 0);
  fake.visemes[7] = 0.75f;
  fake.laughter = 0.5f;
  EXPECT_EQ(feed(handle, 0, samples, 64), kyxAvatar2Result_Success);
  out = poll(handle);
  EXPECT_FLOAT_EQ(out.visemes[7], 0.75f);
  EXPECT_FLOAT_EQ(out.visemes[3], 0.0f) << "the feed replaces the amounts set";
  EXPECT_FLOAT_EQ(out.laughter, 0.5f);
  fake.getVisemesStatus = 0x20001;
  EXPECT_EQ(feed(handle, 0, samples, 64), kyxAvatar2Result_Unknown);
}

TEST_F(LipSyncExportsTest, ReconfigurationReplaysWhatTheHostSet) {
  FakeBodyControl& fake = loadFakeBody();
  const kyxAvatar2LipSyncProviderHandle handle = make();
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2LipSync_DisableViseme)(handle, 5), kyxAvatar2Result_Success);
  const int signalsBefore = fake.signalCalls;
  const kyxAvatar2LipSyncProviderConfig config{1, 48000, 512};
  auto reconfigure = AVATAR2_EXPORT(kyxAvatar2LipSync_ReconfigureProvider);
  ASSERT_EQ(reconfigure(handle, &config), kyxAvatar2Result_Success);
  EXPECT_EQ(fake.signalCalls, signalsBefore + 1) << "no smoothing or laughter was set";
  EXPECT_EQ(fake.lastSignal[0], kyxBodySignalType_VisemeOff);
  EXPECT_EQ(fake.lastSignal[1], 5);
  EXPECT_EQ(fake.lastOptions.lipSyncType, 2);
  EXPECT_EQ(fake.liveContexts, 1);
  const kyxAvatar2LipSyncProviderConfig bad{3, 48000, 512};
  EXPECT_EQ(reconfigure(handle, &bad), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(reconfigure(handle, nullptr), kyxAvatar2Result_BadParameter);
}

TEST_F(LipSyncExportsTest, ADestroyedProviderIsRefusedAndItsEntityKeepsItsWeights) {
  FakeBodyControl& fake = loadFakeBody();
  const kyxAvatar2EntityId entity = animatedEntity();
  const kyxAvatar2LipSyncProviderHandle handle = make();
  kyxAvatar2LipSyncContext record{};
  ASSERT_EQ(initContext(handle, &record), kyxAvatar2Result_Success);
  EXPECT_EQ(initContext(handle, nullptr), kyxAvatar2Result_BadParameter);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Tracking_SetLipSyncContext)(entity, &record), kyxAvatar2Result_Success);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2LipSync_SetViseme)(handle, 2, 50), kyxAvatar2Result_Success);
  ASSERT_EQ(update(0.016f), kyxAvatar2Result_Success);
  ASSERT_EQ(destroy(handle), kyxAvatar2Result_Success);
  EXPECT_EQ(fake.liveContexts, 0);
  EXPECT_EQ(destroy(handle), kyxAvatar2Result_BadParameter);
  const std::int16_t samples[4] = {};
  EXPECT_EQ(feed(handle, 0, samples, 4), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Invalid viseme object"));
  kyxAvatar2Visemes out{};
  EXPECT_FALSE(record.visemeCallback(&out, record.context));
  ASSERT_EQ(update(0.016f), kyxAvatar2Result_Success);
  float weights[15];
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Tracking_GetVisemes)(entity, 15, weights), kyxAvatar2Result_Success);
  EXPECT_FLOAT_EQ(weights[2], 0.5f);
}

// The audio thread tests liveness while the main thread makes and destroys other
// providers and runs frames.
TEST_F(LipSyncExportsTest, AudioFedFromAnotherThreadReachesTheEntity) {
  FakeBodyControl& fake = loadFakeBody();
  fake.visemes[4] = 0.25f;
  const kyxAvatar2EntityId entity = animatedEntity();
  const kyxAvatar2LipSyncProviderHandle handle = make();
  kyxAvatar2LipSyncContext record{};
  ASSERT_EQ(initContext(handle, &record), kyxAvatar2Result_Success);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Tracking_SetLipSyncContext)(entity, &record), kyxAvatar2Result_Success);

  std::atomic<bool> stop{false};
  std::atomic<int> fed{0};
  std::thread audio([&] {
    const std::int16_t samples[128] = {};
    while (!stop) {
      if (feed(handle, 0, samples, 128) == kyxAvatar2Result_Success) ++fed;
    }
  });
  auto getVisemes = AVATAR2_EXPORT(kyxAvatar2Tracking_GetVisemes);
  float weights[15] = {};
  while (fed == 0) std::this_thread::yield();
  for (int frame = 0; frame < 100000 && (frame < 50 || weights[4] != 0.25f); ++frame) {
    destroy(make());
    ASSERT_EQ(update(0.016f), kyxAvatar2Result_Success);
    ASSERT_EQ(getVisemes(entity, 15, weights), kyxAvatar2Result_Success);
  }
  stop = true;
  audio.join();
  EXPECT_GT(fed.load(), 0);
  EXPECT_FLOAT_EQ(weights[4], 0.25f);
}

}  // namespace

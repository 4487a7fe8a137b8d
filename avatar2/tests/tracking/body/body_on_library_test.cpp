/*
 * Runs the runtime's body and lip-sync providers on the body library itself instead of a fake. One
 * test feeds fixed head and controller positions through an entity and checks the shape of the
 * pose that results. The other calls lip-sync setters on one thread while a second thread feeds
 * audio to the same provider.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Body.h"
#include "kyxAvatar2/kyxAvatar2_LipSync.h"
#include "platform/dynamic_library.h"

namespace {

// The runtime's body-tracking provider on the body library itself, which the runtime
// finds by name in its own folder, where the build puts both.
class BodyOnLibraryTest : public Avatar2Abi {
 protected:
  void SetUp() override {
    // Checked before the runtime starts: a copy already in the process would be found by name and
    // hide whether the runtime can locate the library. It also fails if an earlier test in the
    // same process left the library loaded.
    ASSERT_FALSE(platform::DynamicLibrary::findLoaded("libkyxbody.so")) << "loaded before the runtime asked for it";
    Avatar2Abi::SetUp();
    start();
  }
  // Needs no context, which is why it is registered with a null pointer. The state is cleared
  // first, so fields not set here never carry over from the caller.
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
  // Validity is read only after the fifth update, so the test does not demand a valid pose from
  // the first frame.
  for (int frame = 0; frame < 5; ++frame) ASSERT_EQ(update(1.0f / 60.0f), kyxAvatar2Result_Success);
  bool valid = false;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Tracking_GetPoseValid)(entity, &valid), kyxAvatar2Result_Success);
  EXPECT_TRUE(valid);
  kyxAvatar2TrackingPoseView view{};
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Tracking_GetPose)(entity, &view), kyxAvatar2Result_Success);
  ASSERT_EQ(view.jointCount, 70u);
  // Each parent comes before its children, so one pass in index order can build the whole
  // skeleton. Joint 0 must therefore have a negative parent.
  for (std::uint32_t i = 0; i < view.jointCount; ++i) EXPECT_LT(view.parentIndices[i], static_cast<int>(i));
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Body_DestroyProvider)(provider), kyxAvatar2Result_Success);
}

TEST_F(BodyOnLibraryTest, LipSyncSettersRunBesideACaptureThreadsFeed) {
  // The last value, 256, equals the number of samples passed in each feed below.
  const kyxAvatar2LipSyncProviderConfig config{kyxAvatar2LipSyncMode_NetworkWithLaughter, 16000, 256};
  kyxAvatar2LipSyncProviderHandle provider = nullptr;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2LipSync_CreateProvider)(&config, &provider), kyxAvatar2Result_Success);
  // Each side goes on until both have made their rounds, so the two loops overlap. The
  // counters are relaxed: they order none of the calls.
  constexpr int kRounds = 100;
  std::atomic<int> fed = 0, set = 0;
  const auto bothDone = [&] {
    // The quicker loop keeps going past 100 until the slower one gets there, so neither thread
    // ever works alone for its last rounds.
    return fed.load(std::memory_order_relaxed) >= kRounds && set.load(std::memory_order_relaxed) >= kRounds;
  };
  auto feed = AVATAR2_EXPORT(kyxAvatar2LipSync_FeedAudio);
  std::thread capture([&] {
    std::vector<float> samples(256);
    // A sine of amplitude 0.5 gives the feed a real signal that stays well within the range of -1
    // to 1.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(0.1f * static_cast<float>(i));
    while (!bothDone()) {
      EXPECT_EQ(feed(provider, kyxAvatar2AudioFormat_Float32Mono, samples.data(), 256), kyxAvatar2Result_Success);
      fed.fetch_add(1, std::memory_order_relaxed);
    }
  });
  auto smoothing = AVATAR2_EXPORT(kyxAvatar2LipSync_SetSmoothing);
  auto laughter = AVATAR2_EXPORT(kyxAvatar2LipSync_SetLaughter);
  auto disable = AVATAR2_EXPORT(kyxAvatar2LipSync_DisableViseme);
  auto enable = AVATAR2_EXPORT(kyxAvatar2LipSync_EnableViseme);
  auto amount = AVATAR2_EXPORT(kyxAvatar2LipSync_SetViseme);
  for (int round = 0; !bothDone(); ++round) {
    // Values run from 0 to 100 and visemes from 0 to 14, each wrapping by itself: round 101 uses
    // value 0 with viseme 11.
    const auto value = static_cast<uint32_t>(round % 101);
    const auto viseme = static_cast<uint32_t>(round % 15);
    EXPECT_EQ(smoothing(provider, value), kyxAvatar2Result_Success);
    EXPECT_EQ(laughter(provider, value), kyxAvatar2Result_Success);
    // Disabling and enabling the same viseme in one round leaves it on for the call that sets its
    // amount and for later rounds.
    EXPECT_EQ(disable(provider, viseme), kyxAvatar2Result_Success);
    EXPECT_EQ(enable(provider, viseme), kyxAvatar2Result_Success);
    EXPECT_EQ(amount(provider, viseme, value), kyxAvatar2Result_Success);
    set.fetch_add(1, std::memory_order_relaxed);
  }
  // The capture thread uses the provider until it ends, so it must be joined before the provider
  // is destroyed.
  capture.join();
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2LipSync_DestroyProvider)(provider), kyxAvatar2Result_Success);
}

}  // namespace

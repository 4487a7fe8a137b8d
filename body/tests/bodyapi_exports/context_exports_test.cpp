#include "kyx_body.h"

#include "body_api_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using BodyApiContexts = bodyapitest::BodyApiFixture;

TEST_F(BodyApiContexts, BadHandlesAndNullRecordsAnswerInvalidParameter) {
  const kyxBodyHandle good = create(1, 1);
  kyxBodyOptions options{};
  api.InitBodyOptions(&options);
  kyxBodyPose pose;
  kyxBodyPoseV2 v2;
  kyxBodyPoseV3 v3;
  kyxBodyFullBodyPose full;
  kyxBodySkeleton s1;
  kyxBodySkeletonV2 s2;
  kyxBodySkeletonV3 s3;
  kyxBodyFullBodySkeleton sf;
  kyxBodyTransform transform{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};
  kyxBodyQuilletSyntheticPoseConfig config{};
  config.size = 88;
  int32_t modality = 0;
  float visemes[15], laughter = 0;
  uint64_t count = 15;
  const int16_t samples[4] = {};
  struct Case {
    const char* name;
    std::function<kyxBodyStatus(kyxBodyHandle)> call;
    bool nullRecord;  // the call passes a null record whatever the handle
  };
  const std::vector<Case> cases{
      {"GetConfig", [&](kyxBodyHandle h) { return api.GetConfig(h, &options); }, false},
      {"GetConfig null", [&](kyxBodyHandle h) { return api.GetConfig(h, nullptr); }, true},
      {"Reconfigure", [&](kyxBodyHandle h) { return api.Reconfigure(h, &options); }, false},
      {"Reconfigure null", [&](kyxBodyHandle h) { return api.Reconfigure(h, nullptr); }, true},
      {"FeedInput null", [&](kyxBodyHandle h) { return api.FeedInput(h, 0, nullptr, 156); }, true},
      {"FeedAudio", [&](kyxBodyHandle h) { return api.FeedAudio(h, 0, samples, 4); }, false},
      {"GetVisemes null count", [&](kyxBodyHandle h) { return api.GetVisemes(h, visemes, nullptr, &laughter); }, true},
      {"GetVisemes null laughter", [&](kyxBodyHandle h) { return api.GetVisemes(h, visemes, &count, nullptr); }, true},
      {"GetVisemes null weights", [&](kyxBodyHandle h) { return api.GetVisemes(h, nullptr, &count, &laughter); }, true},
      {"SendSignal", [&](kyxBodyHandle h) { return api.SendSignal(h, 3, 50, 0); }, false},
      {"GetPose", [&](kyxBodyHandle h) { return api.GetPose(h, &pose); }, false},
      {"GetPose null", [&](kyxBodyHandle h) { return api.GetPose(h, nullptr); }, true},
      {"GetPoseV2", [&](kyxBodyHandle h) { return api.GetPoseV2(h, &v2); }, false},
      {"GetPoseV2Ext null", [&](kyxBodyHandle h) { return api.GetPoseV2Ext(h, nullptr, 0.01f); }, true},
      {"GetPoseV3", [&](kyxBodyHandle h) { return api.GetPoseV3(h, &v3); }, false},
      {"GetFullBodyPose null", [&](kyxBodyHandle h) { return api.GetFullBodyPose(h, nullptr); }, true},
      {"GetFullBodyPose", [&](kyxBodyHandle h) { return api.GetFullBodyPose(h, &full); }, false},
      {"GetSkeleton", [&](kyxBodyHandle h) { return api.GetSkeleton(h, &s1); }, false},
      {"GetSkeletonV2", [&](kyxBodyHandle h) { return api.GetSkeletonV2(h, &s2); }, false},
      {"GetSkeletonV3 null", [&](kyxBodyHandle h) { return api.GetSkeletonV3(h, nullptr); }, true},
      {"GetSkeletonV3", [&](kyxBodyHandle h) { return api.GetSkeletonV3(h, &s3); }, false},
      {"GetFullBodySkeleton", [&](kyxBodyHandle h) { return api.GetFullBodySkeleton(h, &sf); }, false},
      {"GetModality null", [&](kyxBodyHandle h) { return api.GetModality(h, nullptr); }, true},
      {"GetModality", [&](kyxBodyHandle h) { return api.GetModality(h, &modality); }, false},
      {"SetOffset null", [&](kyxBodyHandle h) { return api.SetOffset(h, 1, nullptr); }, true},
      {"SetOffset", [&](kyxBodyHandle h) { return api.SetOffset(h, 1, &transform); }, false},
      {"SetCalibration", [&](kyxBodyHandle h) { return api.SetCalibration(h, 1.7f, 1.7f); }, false},
      {"RestartTracking", [&](kyxBodyHandle h) { return api.RestartTracking(h); }, false},
      {"EnableHipLock", [&](kyxBodyHandle h) { return api.EnableHipLock(h); }, false},
      {"EnableHipLockWithInput size 41", [&](kyxBodyHandle h) { return api.EnableHipLockWithInput(h, &transform, 41); }, true},
      {"EnableHipLockWithInput null", [&](kyxBodyHandle h) { return api.EnableHipLockWithInput(h, nullptr, 40); }, true},
      {"DisableHipLock", [&](kyxBodyHandle h) { return api.DisableHipLock(h); }, false},
      {"SetQuorvexMode", [&](kyxBodyHandle h) { return api.SetQuorvexMode(h, true); }, false},
      {"SetQuilletSyntheticPoseEnabled", [&](kyxBodyHandle h) { return api.SetQuilletSyntheticPoseEnabled(h, true); }, false},
      {"GetQuilletSyntheticPoseConfig", [&](kyxBodyHandle h) { return api.GetQuilletSyntheticPoseConfig(h, &config); }, false},
      {"SetQuilletSyntheticPoseConfig null", [&](kyxBodyHandle h) { return api.SetQuilletSyntheticPoseConfig(h, nullptr); }, true},
  };
  for (const Case& c : cases) {
    for (kyxBodyHandle bad : {0u, 1025u, 1024u, good + 1, 0xFFFFFFFFu}) EXPECT_EQ(c.call(bad), 3u) << c.name << " " << bad;
    if (c.nullRecord) {
      EXPECT_EQ(c.call(good), 3u) << c.name;
    }
  }
  EXPECT_TRUE(api.GetQuorvexMode(0));
  EXPECT_TRUE(api.IsQuilletSyntheticPoseEnabled(0));
  EXPECT_EQ(api.DestroyContext(0), 3u);
  EXPECT_EQ(api.DestroyContext(good + 1), 3u);
  EXPECT_EQ(api.CreateContext(nullptr, &options), 3u);
  kyxBodyHandle handle = 77;
  EXPECT_EQ(api.CreateContext(&handle, nullptr), 3u);
  EXPECT_EQ(api.InitBodyOptions(nullptr), 3u);
  EXPECT_EQ(api.DestroyContext(good), 0u);
  EXPECT_EQ(api.DestroyContext(good), 3u);
}

TEST_F(BodyApiContexts, CreationRefusesWhatItCannotBuild) {
  kyxBodyOptions options{};
  api.InitBodyOptions(&options);
  struct Case {
    int32_t lipSync, bodyTracking, system;
    kyxBodyStatus expected;
  };
  const Case cases[] = {
      {0, 0, 4, 3}, {0, 0, -1, 3}, {0, 3, 0, 0x10003}, {7, 0, 0, 0x20003}, {0, 1, 3, 0}, {0, 2, 0, 0},
  };
  for (const Case& c : cases) {
    options.lipSyncType = c.lipSync;
    options.bodyTrackingType = c.bodyTracking;
    options.coordinateSystem = c.system;
    kyxBodyHandle handle = 99;
    EXPECT_EQ(api.CreateContext(&handle, &options), c.expected) << c.lipSync << c.bodyTracking << c.system;
    if (c.expected != 0) {
      EXPECT_EQ(handle, 99u);
    }
  }
  // Body tracking type 2 sets up no tracker: whatever needs one answers 8.
  const kyxBodyHandle noTracker = create(0, 2);
  kyxBodyPoseV2 pose;
  kyxBodySkeleton skeleton;
  EXPECT_EQ(api.GetPoseV2(noTracker, &pose), 8u);
  EXPECT_EQ(api.GetSkeleton(noTracker, &skeleton), 8u);
  EXPECT_EQ(api.RestartTracking(noTracker), 8u);
  // Without body tracking a pose request answers 8.
  kyxBodyPose v1;
  EXPECT_EQ(api.GetPose(create(0, 0), &v1), 8u);
}

TEST_F(BodyApiContexts, ThousandTwentyFourContextsFitAndSlotsAreReused) {
  std::vector<kyxBodyHandle> handles;
  for (int i = 0; i < 1024; ++i) handles.push_back(create(0, 0));
  EXPECT_EQ(handles.front(), 1u);
  EXPECT_EQ(handles.back(), 1024u);
  kyxBodyOptions options{};
  api.InitBodyOptions(&options);
  kyxBodyHandle handle = 5000;
  EXPECT_EQ(api.CreateContext(&handle, &options), 2u);
  EXPECT_EQ(handle, 5000u);
  EXPECT_EQ(api.DestroyContext(7), 0u);
  EXPECT_EQ(create(0, 0), 7u);
  EXPECT_EQ(api.Shutdown(), 0u);
  EXPECT_EQ(create(0, 0), 1u);
}

TEST_F(BodyApiContexts, OptionsFlagsAndTheSyntheticPoseConfiguration) {
  kyxBodyOptions options{};
  options.configPath = "kept";
  EXPECT_EQ(api.InitBodyOptions(&options), 0u);
  EXPECT_EQ(options.sampleRate, 48000u);
  EXPECT_EQ(options.bufferSize, 512u);
  EXPECT_STREQ(options.configPath, "kept");
  options.configPath = nullptr;
  options.bodyTrackingType = 1;
  options.coordinateSystem = 3;
  kyxBodyHandle handle = 0;
  ASSERT_EQ(api.CreateContext(&handle, &options), 0u);
  kyxBodyOptions read{};
  EXPECT_EQ(api.GetConfig(handle, &read), 0u);
  EXPECT_EQ(read.bodyTrackingType, 1);
  EXPECT_EQ(read.coordinateSystem, 3);

  EXPECT_TRUE(api.GetQuorvexMode(handle));
  EXPECT_TRUE(api.IsQuilletSyntheticPoseEnabled(handle));
  EXPECT_EQ(api.SetQuorvexMode(handle, false), 0u);
  EXPECT_EQ(api.SetQuilletSyntheticPoseEnabled(handle, false), 0u);
  EXPECT_FALSE(api.GetQuorvexMode(handle));
  EXPECT_FALSE(api.IsQuilletSyntheticPoseEnabled(handle));

  kyxBodyQuilletSyntheticPoseConfig config;
  std::memset(&config, 0xAB, sizeof config);
  config.size = 87;
  EXPECT_EQ(api.GetQuilletSyntheticPoseConfig(handle, &config), 3u);
  EXPECT_EQ(config.predictLostHands, 0xAB);
  config.size = 200;
  EXPECT_EQ(api.GetQuilletSyntheticPoseConfig(handle, &config), 0u);
  EXPECT_EQ(config.size, 88u);
  EXPECT_EQ(config.reserved2, 0xABABABABu);  // neither read nor written
  const float expected[] = {0.5f, 0.5f, 2.0f, 0.0f, 1.0f, 3.4028235e38f, 3.4028235e38f, 0.25f, 0.26f,
                            1.0f, 0.14f, 2.5f, 0.4f, 0.6f, 0.5f, 1.0f};
  const float got[] = {config.predictionThreshold, config.maxExtrapolationAge, config.measurementSetting,
                       config.fixedTimeStep, config.controllerFilter[0], config.controllerFilter[1],
                       config.controllerFilter[2], config.controllerFilter[3], config.controllerFilter[4],
                       config.handTimerDurationA, config.handTimerDurationB, config.reachScale, config.handNearFactor,
                       config.handFarFactor, config.controllerNearFactor, config.controllerFarFactor};
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(got[i], expected[i]) << i;
  EXPECT_EQ(config.predictLostHands, 1);
  EXPECT_EQ(config.extrapolateLostHands, 0);
  EXPECT_EQ(config.poseHistoryLength, 5);
  EXPECT_EQ(config.filterControllerHands, 1);
  EXPECT_EQ(config.handFlagsEnabled, 1);
  EXPECT_EQ(config.handRotationsEnabled, 1);

  config.extrapolateLostHands = 7;  // any non-zero byte is true
  config.poseHistoryLength = 9;
  config.reachScale = 3.0f;
  config.size = 88;
  EXPECT_EQ(api.SetQuilletSyntheticPoseConfig(handle, &config), 0u);
  kyxBodyQuilletSyntheticPoseConfig back{};
  back.size = 88;
  EXPECT_EQ(api.GetQuilletSyntheticPoseConfig(handle, &back), 0u);
  EXPECT_EQ(back.extrapolateLostHands, 1);
  EXPECT_EQ(back.poseHistoryLength, 9);
  EXPECT_EQ(back.reachScale, 3.0f);
  config.size = 87;
  EXPECT_EQ(api.SetQuilletSyntheticPoseConfig(handle, &config), 3u);
}

}  // namespace

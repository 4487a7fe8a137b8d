#include <gtest/gtest.h>

#include <vector>

#include "pose_host.h"

#include "tracking/input/eye_pose_provider.h"
#include "tracking/input/face_pose_provider.h"
#include "tracking/input/provider_registry.h"
#include "tracking/lip_sync_context.h"

namespace {

TEST(FacePoseProvider, AFailedFrameHidesThePoseButKeepsTheLastGoodOne) {
  PoseHost host;
  input::FacePoseProvider provider({&host, &PoseHost::face});
  kyxAvatar2FacePose pose{};
  EXPECT_FALSE(provider.isValid());
  EXPECT_EQ(provider.getPose(pose).error(), input::PoseError::DataNotAvailable);

  provider.update();
  ASSERT_TRUE(provider.getPose(pose));
  EXPECT_EQ(pose.expressionWeights[71], 0.25f);

  host.answer = false;
  host.value = 0.75f;  // written into scratch only
  provider.update();
  EXPECT_FALSE(provider.isValid());
  EXPECT_FALSE(provider.getPose(pose));
  std::vector<float> weights{1.0f};
  EXPECT_FALSE(provider.copyExpressionWeights(&weights));
  EXPECT_EQ(weights.size(), 1u);

  host.answer = true;
  host.value = 0.5f;
  provider.update();
  ASSERT_TRUE(provider.copyExpressionWeights(&weights));
  ASSERT_EQ(weights.size(), 72u);
  EXPECT_EQ(weights[0], 0.5f);
  EXPECT_FALSE(provider.copyExpressionWeights(nullptr));
}

TEST(FacePoseProvider, WithoutACallbackThereIsNoPose) {
  input::FacePoseProvider provider({nullptr, nullptr});
  provider.update();
  EXPECT_FALSE(provider.isValid());
}

TEST(FacePoseProvider, LipSyncBlendWeightIsClamped) {
  input::FacePoseProvider provider({nullptr, nullptr});
  const std::pair<float, float> cases[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}};
  for (const auto& [given, stored] : cases) {
    provider.setLipSyncBlendWeight(given);
    EXPECT_EQ(provider.getLipSyncBlendWeight(), stored) << given;
  }
}

TEST(EyePoseProvider, TakesThePoseOnlyWhenTheCallbackFilledIt) {
  PoseHost host;
  input::EyePoseProvider provider({&host, &PoseHost::eyes});
  provider.update();
  kyxAvatar2EyePose pose{};
  ASSERT_TRUE(provider.getPose(pose));
  EXPECT_EQ(pose.eyes[0].isValid, 1);
  EXPECT_EQ(pose.eyes[1].position.x, 0.25f);
  host.answer = false;
  provider.update();
  EXPECT_FALSE(provider.getPose(pose));
  EXPECT_EQ(host.calls, 2);
}

TEST(LipSyncContext, KeepsTheLastAcceptedWeights) {
  static const tracking::LipSyncContext::VisemeNames names{"SIL", "PP", "FF", "TH", "DD", "kk", "CH", "SS",
                                                           "NN",  "RR", "aa", "EE", "ih", "oh", "ou"};
  PoseHost host;
  host.answer = false;
  tracking::LipSyncContext context({&host, &PoseHost::visemes}, names);
  context.update();
  EXPECT_TRUE(context.weights().empty());
  float visemes[15];
  context.getVisemes(visemes);
  EXPECT_EQ(visemes[0], 1.0f);
  EXPECT_EQ(visemes[3], 0.0f);

  host.answer = true;
  context.update();
  ASSERT_EQ(context.names().size(), 16u);
  EXPECT_EQ(context.names()[3], "TH");
  EXPECT_EQ(context.weights()[3], 0.25f);
  EXPECT_EQ(context.names()[15], "laughter");
  EXPECT_EQ(context.weights()[15], 0.5f);

  host.answer = false;
  host.value = 0.9f;
  context.update();
  EXPECT_EQ(context.weights()[3], 0.25f);
}

struct NoComponent {};

TEST(ProviderRegistry, EqualRecordsShareOneProviderUntilTheLastLetsGo) {
  input::ProviderRegistry<kyxAvatar2FacePoseProvider_, input::FacePoseProvider, NoComponent> registry;
  PoseHost host;
  const kyxAvatar2FacePoseProvider_ record{&host, &PoseHost::face};
  const auto make = [](const kyxAvatar2FacePoseProvider_& r) { return std::make_shared<input::FacePoseProvider>(r); };
  auto first = registry.acquire(record, make);
  auto second = registry.acquire(record, make);
  EXPECT_EQ(first, second);
  EXPECT_EQ(registry.providers().size(), 1u);
  registry.release(record, first);
  EXPECT_EQ(registry.providers().size(), 1u);
  registry.release(record, second);
  EXPECT_TRUE(registry.providers().empty());
}

bool noState(kyxAvatar2TrackingState*, void*) { return false; }
bool poseA(kyxAvatar2TrackingPose*, void*) { return true; }
bool poseB(kyxAvatar2TrackingPose*, void*) { return true; }

// Records that differ only in their pose callback each get a provider, so neither
// host's pose callback goes uncalled.
TEST(ProviderRegistry, BodyTrackingRecordsAreToldApartByEveryCallback) {
  EXPECT_NE(input::providerKey(kyxAvatar2TrackingDataContext{nullptr, &noState, nullptr, &poseA}),
            input::providerKey(kyxAvatar2TrackingDataContext{nullptr, &noState, nullptr, &poseB}));
}

}  // namespace

/*
 * Tests the default viseme filter alone, then the layer that adds clips to a pose by the filtered
 * weights. Weights go in through setVisemeWeights, pass the filter during step and take effect in
 * evaluate, so the calls have to come in that order. In the fixture the silence clip of slot 0
 * moves joint 1 and the clip of slot 1 moves joint 2, which lets a test read each slot's share
 * from a joint of its own.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "animation/pose.h"
#include "animation/pose_pool.h"
#include "animation/layers/clip_layer.h"
#include "animation/layers/layer_list.h"
#include "animation/layers/viseme_layer.h"
#include "state_machine_fixtures.h"

namespace {

using animation::DefaultVisemeFilter;
using animation::VisemeLayer;

// Records what it was handed and answers the input unchanged.
class EchoFilter final : public VisemeLayer::IFilter {
 public:
  void filter(const VisemeLayer::Weights& input, float dt, VisemeLayer::Weights& output) override {
    lastDt = dt;
    output = input;
  }
  // Negative until the first call, so a step that never reached the filter would fail the check on
  // the time it was handed.
  float lastDt = -1.0f;
};

TEST(VisemeFilter, DrivesOnlyTheFirstStrongestVisemeWithASpring) {
  VisemeLayer::Weights input{};
  // Slots 1 and 2 tie for the strongest weight; the lower slot wins, and the others are driven to
  // 0 even though their input is not.
  input[1] = 0.6f;
  input[2] = 0.6f;
  input[0] = 0.2f;
  struct Case {
    float threshold;
    float target;  // of slot 1, reached after a long step
  } cases[] = {{0.5f, 1.0f}, {1.0f, 0.6f}};
  // The winning weight of 0.6 lies above the threshold 0.5 and is driven to 1, but below the
  // threshold 1.0 and is then driven to 0.6 itself. Ten seconds are ample for the spring to
  // settle.
  for (const Case& c : cases) {
    DefaultVisemeFilter filter({c.threshold, 40.0f, 30.0f});
    VisemeLayer::Weights output{};
    filter.filter(input, 10.0f, output);
    EXPECT_NEAR(output[1], c.target, 1e-5f) << c.threshold;
    EXPECT_NEAR(output[0], 0.0f, 1e-5f);
    EXPECT_NEAR(output[2], 0.0f, 1e-5f);
  }

  DefaultVisemeFilter filter({0.5f, 40.0f, 30.0f});
  VisemeLayer::Weights single{};
  single[0] = 1.0f;
  VisemeLayer::Weights output{};
  filter.filter(single, 0.01f, output);
  // These are the values of a critically damped spring of rate 40 that starts at rest: 40 * 0.01 =
  // 0.4, so the position is 1 - 1.4 * e^-0.4, about 0.0615, and the velocity is 1600 * 0.01 *
  // e^-0.4, about 10.73.
  EXPECT_NEAR(output[0], 0.0615f, 1e-4f);
  EXPECT_NEAR(filter.state()[0].velocity, 10.73f, 1e-2f);
}

struct VisemeLayerTest : ::testing::Test {
  // The trailing true makes a clip additive; "plain" goes without it for the test of the warning.
  // Slots from 2 on are left unnamed.
  VisemeLayerTest() {
    assets->clips["viseme_SIL"] = animation_test::sweep(1, 2.0f, 2.0f, 1.0f, false, true);
    assets->clips["viseme_PP"] = animation_test::sweep(2, 3.0f, 3.0f, 1.0f, false, true);
    assets->clips["plain"] = animation_test::sweep(3, 3.0f, 3.0f, 1.0f);
    clips[0].name = "viseme_SIL";
    clips[1].name = "viseme_PP";
  }
  // The layer takes the clips in its constructor, so a test that wants other clips changes the
  // array before calling this.
  std::unique_ptr<VisemeLayer> make(std::unique_ptr<VisemeLayer::IFilter> filter = nullptr) {
    auto layer = std::make_unique<VisemeLayer>(3, clips, std::move(filter));
    layer->setAssetResolver(assets);
    return layer;
  }
  void evaluate(VisemeLayer& layer) { layer.evaluate(nullptr, pose, pose, pool); }

  std::array<animation::NamedClipRef, VisemeLayer::kVisemeCount> clips;
  std::shared_ptr<animation_test::NamedAssets> assets = std::make_shared<animation_test::NamedAssets>();
  std::shared_ptr<animation::Hierarchy> rig = animation_test::smallRig();
  // Pool and pose are built from the rig and must stay declared after it, because members are
  // initialised in the order of their declaration.
  animation::PosePool pool{rig};
  animation::Pose pose{rig};
};

TEST_F(VisemeLayerTest, AddsSilenceAtFullWeightBeforeTheFirstStep) {
  auto layer = make();
  pose.clearFlags();
  evaluate(*layer);
  // Unset before: the addition starts from the zero fill, whose scale is 0.
  EXPECT_TRUE(pose.setMask.jointMask[1]);
  EXPECT_FLOAT_EQ(pose.jointTransforms[1].translation.x, 2.0f);
  EXPECT_FLOAT_EQ(pose.jointTransforms[1].scale.x, 0.0f);
  EXPECT_FALSE(pose.setMask.jointMask[2]);
}

TEST_F(VisemeLayerTest, WeighsSlotsAndAddsOntoWhatIsSet) {
  auto echo = std::make_unique<EchoFilter>();
  // The layer takes over the filter, so this pointer is good only as long as the layer lives.
  EchoFilter* filter = echo.get();
  auto layer = make(std::move(echo));
  struct Case {
    float weight;
    bool added;
    float x;  // of joint 2, set to 1 beforehand
  } cases[] = {{0.01f, false, 1.0f}, {0.5f, true, 2.5f}, {1.3f, true, 4.0f}};
  // Joint 2 starts at x = 1 and the clip adds 3 times the weight: 0.5 gives 2.5, and 1.3 counts as
  // 1 and gives 4 instead of 4.9. A weight of 0.01 is skipped altogether, or x would be 1.03.
  for (const Case& c : cases) {
    VisemeLayer::Weights weights{};
    weights[1] = c.weight;
    layer->setVisemeWeights(weights);
    layer->step(0.25f);
    EXPECT_EQ(filter->lastDt, 0.25f);
    // The rounds share one pose, so the previous result has to be wiped before joint 2 alone is
    // marked as set.
    pose.resetToDefault();
    pose.clearFlags();
    pose.jointTransforms[2] = animation_test::at(1, 0, 0);
    pose.setMask.jointMask[2] = 1;
    evaluate(*layer);
    EXPECT_FLOAT_EQ(pose.jointTransforms[2].translation.x, c.x) << c.weight;
    EXPECT_FLOAT_EQ(pose.jointTransforms[2].scale.x, 1.0f) << c.weight;  // kept from what was set
    EXPECT_FALSE(pose.setMask.jointMask[1]) << c.weight;                   // silence is at 0 now
  }
}

// In a list, an additive layer just before the visemes leaves its additive output in the
// pose the visemes are handed; they still add onto the pose built so far.
TEST_F(VisemeLayerTest, AddsOntoTheRunningPoseAfterAnAdditiveLayer) {
  assets->clips["base"] = animation_test::sweep(1, 1.0f, 1.0f, 1.0f);
  // This clip moves joint 3, so it has no part in the value expected of joint 1.
  assets->clips["lift"] = animation_test::sweep(3, 0.5f, 0.5f, 1.0f, false, true);
  animation::LayerList list;
  list.setAssetResolver(assets);
  for (const char* name : {"base", "lift"}) {
    auto layer = std::make_shared<animation::ClipLayer>(1);
    layer->setClip(animation::NamedClipRef{std::string(name)});
    layer->setWeight(1.0f);
    list.addLayer(std::move(layer));
  }
  std::shared_ptr<VisemeLayer> visemes = make();
  visemes->setWeight(1.0f);
  list.addLayer(visemes);

  animation::Pose in{rig};
  in.clearFlags();
  list.evaluate(nullptr, pose, in, pool);
  EXPECT_FALSE(pose.additive);
  ASSERT_TRUE(pose.setMask.jointMask[1]);
  EXPECT_FLOAT_EQ(pose.jointTransforms[1].translation.x, 3.0f);  // the base's 1 plus silence's 2
  // The base clip set this joint, so its scale of 1 is kept; starting from the zero fill would
  // give 0, as in the test before the first step.
  EXPECT_FLOAT_EQ(pose.jointTransforms[1].scale.x, 1.0f);
}

TEST_F(VisemeLayerTest, WarnsAboutClipsThatAreNotAdditive) {
  clips[2].name = "plain";
  // The capture must exist before the layer is made, because the warning is logged while its clips
  // are being resolved.
  LogCapture log;
  auto layer = make();
  EXPECT_TRUE(log.contains("Viseme anim '' for hierarchy '' is not an additive animations."));
  EXPECT_NE(layer->visemeClips()[2].clip, nullptr);  // it stays in its slot
}

}  // namespace

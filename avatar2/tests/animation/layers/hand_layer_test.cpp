#include <gtest/gtest.h>

#include <map>
#include <string>

#include "animation/layers/clip_layer.h"
#include "animation/layers/hand_layer.h"
#include "behavior/nodes/avatar/layer_clip_defaults.h"

namespace {

using namespace animation;

HandInput controller(std::int32_t type, HandInput::Side side = {}) {
  HandInput input;
  input.controllerShown = true;
  input.controllerType = type;
  input.side = side;
  return input;
}

class HandLayerTest : public ::testing::Test {
 protected:
  HandLayerTest() {
    configureHandLayerDefaults(table_);
    layer_ = std::make_unique<HandLayer>(nullptr, 300, table_);
  }
  HandLayer::Hand& left() { return *layer_->hand(0); }

  HandClipTable table_;
  std::unique_ptr<HandLayer> layer_;
};

TEST_F(HandLayerTest, EachSideStartsIdleWithItsPoseLayers) {
  ASSERT_EQ(layer_->children.layers().size(), 2u);
  EXPECT_EQ(layer_->children.layers()[0], layer_->hand(0)) << "the left hand evaluates first";
  EXPECT_EQ(left().currentControllerType(), -1);
  EXPECT_EQ(left().children.layers().size(), static_cast<std::size_t>(kHandPoseCount));
  EXPECT_EQ(left().poseLayer(kPoseFist)->clip().name, "hands_anim_L_hand_fist");
  EXPECT_EQ(layer_->hand(1)->controllerLayer(0, kClipNeutral)->clip().name, "hands_bruntController_r_neutral");
  EXPECT_EQ(left().controllerLayer(0, kClipNeutral)->order(), 1);
  EXPECT_EQ(left().controllerLayer(0, kClipGrip)->order(), 2);
  EXPECT_FALSE(left().controllerLayer(1, kClipCapsense)->clip().name) << "type 1 has no capsense clip";
}

struct WeightCase {
  const char* what;
  HandInput input;
  float handWeight;
  std::map<std::int32_t, float> controllerWeights;  // every other controller clip 0
  std::map<std::int32_t, float> poseWeights;        // every other pose 0
};

TEST_F(HandLayerTest, InputSetsTheClipWeights) {
  const WeightCase cases[] = {
      {"hand tracking drives the hand", [] { auto i = controller(0); i.handInputDriven = true; return i; }(), 0.0f, {}, {}},
      {"no controller shown", HandInput{}, 0.0f, {}, {{kPoseOpen, 1.0f}}},
      {"unknown controller type", controller(7), 0.0f, {}, {{kPoseOpen, 1.0f}}},
      {"squeezes", controller(0, {.trigger = 0.5f, .grip = 0.25f}), 1.0f,
       {{kClipNeutral, 1.0f}, {kClipTrigger, 0.5f}, {kClipGrip, 0.25f}}, {}},
      {"finger resting on the trigger", controller(0, {.contacts = 0x10}), 1.0f,
       {{kClipNeutral, 1.0f}, {kClipTriggerRest, 1.0f}}, {}},
      {"buttons 1 and 2", controller(0, {.buttons = 0x3}), 1.0f, {{kClipNeutral, 1.0f}, {kClipBoth02And03, 1.0f}}, {}},
      {"a pressed button beats resting fingers and the stick",
       controller(0, {.buttons = 0x1, .contacts = 0x1, .stickX = 0.5f}), 1.0f,
       {{kClipNeutral, 1.0f}, {kClipButton01, 1.0f}}, {}},
      {"stick north", controller(0, {.stickY = 0.5f}), 1.0f,
       {{kClipNeutral, 1.0f}, {kClipStickN, 0.5f}, {kClipStickNE, 0.0f}}, {}},
      {"stick south-west", controller(0, {.stickX = -0.5f, .stickY = -0.5f}), 1.0f,
       {{kClipNeutral, 1.0f}, {kClipStickSW, 0.5f}}, {}},
      {"stick inside the dead zone", controller(0, {.stickX = 0.005f, .stickY = 0.005f}), 1.0f,
       {{kClipNeutral, 1.0f}}, {}},
      {"thumb pose only without other contacts", controller(0, {.contacts = 0x80}), 1.0f, {{kClipNeutral, 1.0f}},
       {{kPoseThumb, 1.0f}}},
      {"resting finger beats the thumb pose", controller(0, {.contacts = 0x81}), 1.0f,
       {{kClipNeutral, 1.0f}, {kClipButton01Rest, 1.0f}}, {}},
      {"index pose joins any clip", controller(2, {.buttons = 0x4, .contacts = 0x40}), 1.0f,
       {{kClipNeutral, 1.0f}, {kClipButton03, 1.0f}}, {{kPoseIndex, 1.0f}}},
      {"capsense", controller(3, {.contacts = 0x8}), 1.0f, {{kClipNeutral, 1.0f}, {kClipCapsense, 1.0f}}, {}},
  };
  for (const WeightCase& c : cases) {
    SCOPED_TRACE(c.what);
    left().applyInput(c.input);
    EXPECT_FLOAT_EQ(left().weight(), c.handWeight);
    for (std::int32_t pose = 0; pose < kHandPoseCount; ++pose) {
      const auto expected = c.poseWeights.find(pose);
      EXPECT_FLOAT_EQ(left().poseLayer(pose)->weight(), expected == c.poseWeights.end() ? 0.0f : expected->second)
          << "pose " << pose;
    }
    if (left().currentControllerType() == -1) continue;
    for (std::int32_t clip = 0; clip < kControllerClipCount; ++clip) {
      const auto expected = c.controllerWeights.find(clip);
      EXPECT_FLOAT_EQ(left().controllerLayer(left().currentControllerType(), clip)->weight(),
                      expected == c.controllerWeights.end() ? 0.0f : expected->second)
          << "clip " << clip;
    }
  }
}

TEST_F(HandLayerTest, SwitchingTheControllerSwapsItsLayers) {
  const auto isChild = [this](const std::shared_ptr<ClipLayer>& layer) {
    for (const auto& child : left().children.layers())
      if (child == layer) return true;
    return false;
  };
  left().applyInput(controller(0));
  EXPECT_EQ(left().children.layers().size(), static_cast<std::size_t>(kHandPoseCount + kControllerClipCount));
  EXPECT_TRUE(isChild(left().controllerLayer(0, kClipTrigger)));
  const auto before = left().children.layers();
  left().applyInput(controller(0));
  EXPECT_EQ(left().children.layers(), before) << "the same type changes nothing";

  left().applyInput(controller(2));
  EXPECT_EQ(left().currentControllerType(), 2);
  EXPECT_FALSE(isChild(left().controllerLayer(0, kClipTrigger)));
  EXPECT_TRUE(isChild(left().controllerLayer(2, kClipTrigger)));
  EXPECT_EQ(left().children.layers().size(), static_cast<std::size_t>(kHandPoseCount + kControllerClipCount));

  left().applyInput(HandInput{});
  EXPECT_EQ(left().currentControllerType(), -1);
  EXPECT_EQ(left().children.layers().size(), static_cast<std::size_t>(kHandPoseCount));
  EXPECT_FLOAT_EQ(layer_->hand(1)->weight(), 0.0f) << "the other hand is untouched";
}

}  // namespace

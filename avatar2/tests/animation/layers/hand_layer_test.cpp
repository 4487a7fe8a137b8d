/*
 * Drives a two-handed HandLayer with made-up controller input and checks which child layers each
 * hand holds and how they are weighted. The fixture fills the clip table and builds the layer from
 * it; the tests then pass HandInput values to a hand's applyInput and read the hand back through
 * poseLayer and controllerLayer. Pose layers are children from the start, while a controller
 * type's clip layers join when that type is shown and leave when another type, or none, takes
 * over. Most of the checks work on the left hand, with the right one as the untouched control.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "animation/asset_resolver.h"
#include "animation/clip.h"
#include "animation/layers/clip_layer.h"
#include "animation/layers/hand_layer.h"
#include "behavior/nodes/avatar/layer_clip_defaults.h"

namespace {

using namespace animation;

// Fields left out of a braced side keep their defaults, so a case names just the inputs it is
// about.
HandInput controller(std::int32_t type, HandInput::Side side = {}) {
  HandInput input;
  input.controllerShown = true;
  input.controllerType = type;
  input.side = side;
  return input;
}

// Answers every name with a clip of its own, the same clip each time it is asked.
class NamingResolver : public IAssetResolver {
 public:
  std::shared_ptr<const Clip> findClip(const std::string& name) const override {
    // operator[] adds a null entry the first time a name is asked for, and the reference lets that
    // entry be filled in place.
    auto& clip = clips_[name];
    if (!clip) {
      // The name is written through a pointer to non-const, because the map keeps its clips as
      // const.
      auto made = std::make_shared<Clip>();
      made->name = name;
      clip = made;
    }
    return clip;
  }
  std::shared_ptr<TaggedClip> findTaggedClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<TaggedClip> tryFindTaggedClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<PoseMask> findMask(const std::string&) const override { return nullptr; }
  std::shared_ptr<const Hierarchy> getHierarchy() const override { return nullptr; }

 private:
  // mutable because findClip is const yet must remember its answers: the tests compare clips by
  // pointer, so a second lookup has to return the first one's clip.
  mutable std::map<std::string, std::shared_ptr<const Clip>> clips_;
};

class HandLayerTest : public ::testing::Test {
 protected:
  HandLayerTest() {
    // The table gets its names before the layer is built from it, since the layers are expected to
    // carry those names.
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
  // With no controller shown, the pose layers are the hand's only children.
  EXPECT_EQ(left().children.layers().size(), static_cast<std::size_t>(kHandPoseCount));
  EXPECT_EQ(left().poseLayer(kPoseFist)->clip().name, "hands_anim_L_hand_fist");
  // The right hand has been shown no controller, yet controllerLayer already hands back a layer
  // with its name.
  EXPECT_EQ(layer_->hand(1)->controllerLayer(0, kClipNeutral)->clip().name, "hands_bruntController_r_neutral");
  // Neutral has the lower order, so it is evaluated before the other controller clips, which blend
  // over it.
  EXPECT_EQ(left().controllerLayer(0, kClipNeutral)->order(), 1);
  EXPECT_EQ(left().controllerLayer(0, kClipGrip)->order(), 2);
  EXPECT_FALSE(left().controllerLayer(1, kClipCapsense)->clip().name) << "type 1 has no capsense clip";
}

// One input with the weights it must lead to. The maps list what matters to the case, and a clip
// or pose missing from them is checked to be 0, so a stray weight fails too.
struct WeightCase {
  const char* what;
  HandInput input;
  float handWeight;
  std::map<std::int32_t, float> controllerWeights;  // every other controller clip 0
  std::map<std::int32_t, float> poseWeights;        // every other pose 0
};

TEST_F(HandLayerTest, InputSetsTheClipWeights) {
  // Some cases show which input wins. Contacts 0x81 join the thumb contact 0x80 with 0x1: the
  // resting finger's clip gets weight 1 and the thumb pose 0. The index contact 0x40 yields to
  // nothing here and stands beside a pressed button. Type 7 ends like no controller at all, with
  // hand weight 0 and the open pose at 1, whereas hand tracking leaves even the open pose at 0.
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
  // The cases run in turn on one hand without a reset, so each also checks that weights set by the
  // case before it are gone. Reordering them changes what is covered.
  for (const WeightCase& c : cases) {
    SCOPED_TRACE(c.what);
    left().applyInput(c.input);
    EXPECT_FLOAT_EQ(left().weight(), c.handWeight);
    for (std::int32_t pose = 0; pose < kHandPoseCount; ++pose) {
      const auto expected = c.poseWeights.find(pose);
      EXPECT_FLOAT_EQ(left().poseLayer(pose)->weight(), expected == c.poseWeights.end() ? 0.0f : expected->second)
          << "pose " << pose;
    }
    // A current type of -1 cannot index the controller layers, so such a case ends with its pose
    // weights.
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
  // Compares pointers, not names, so it finds this very layer among the hand's present children.
  const auto isChild = [this](const std::shared_ptr<ClipLayer>& layer) {
    for (const auto& child : left().children.layers())
      if (child == layer) return true;
    return false;
  };
  left().applyInput(controller(0));
  EXPECT_EQ(left().children.layers().size(), static_cast<std::size_t>(kHandPoseCount + kControllerClipCount));
  EXPECT_TRUE(isChild(left().controllerLayer(0, kClipTrigger)));
  // A copy, not a reference, so that it still shows the old list after the next applyInput.
  // Comparing it checks both the order and the identity of the layers.
  const auto before = left().children.layers();
  left().applyInput(controller(0));
  EXPECT_EQ(left().children.layers(), before) << "the same type changes nothing";

  left().applyInput(controller(2));
  EXPECT_EQ(left().currentControllerType(), 2);
  EXPECT_FALSE(isChild(left().controllerLayer(0, kClipTrigger)));
  EXPECT_TRUE(isChild(left().controllerLayer(2, kClipTrigger)));
  // The size stays the same because type 0's layers left as type 2's came in; layers piling up
  // would show here.
  EXPECT_EQ(left().children.layers().size(), static_cast<std::size_t>(kHandPoseCount + kControllerClipCount));

  left().applyInput(HandInput{});
  EXPECT_EQ(left().currentControllerType(), -1);
  EXPECT_EQ(left().children.layers().size(), static_cast<std::size_t>(kHandPoseCount));
  EXPECT_FLOAT_EQ(layer_->hand(1)->weight(), 0.0f) << "the other hand is untouched";
}

TEST_F(HandLayerTest, AControllerTypesClipLayersAreMadeWhenFirstShownAndResolvedAsTheHandsOthers) {
  const auto resolver = std::make_shared<NamingResolver>();
  // The resolver is set while no controller layers exist, so the layers made later must get it
  // from the hand they join.
  layer_->setAssetResolver(resolver);
  // Asks controllerLayersMade and not controllerLayer, which returns a layer even for a type that
  // has not been shown.
  for (std::int32_t side = 0; side < kHandSideCount; ++side)
    for (std::int32_t type = 0; type < kControllerTypeCount; ++type)
      EXPECT_FALSE(layer_->hand(side)->controllerLayersMade(type)) << "side " << side << " type " << type;

  left().applyInput(controller(3));
  for (std::int32_t type = 0; type < kControllerTypeCount; ++type) {
    EXPECT_EQ(left().controllerLayersMade(type), type == 3) << "type " << type;
    EXPECT_FALSE(layer_->hand(1)->controllerLayersMade(type)) << "the other hand shows none, type " << type;
  }
  const auto children = left().children.layers();
  for (std::int32_t clip = 0; clip < kControllerClipCount; ++clip) {
    SCOPED_TRACE(clip);
    const std::shared_ptr<ClipLayer>& made = left().controllerLayer(3, clip);
    ASSERT_TRUE(made);
    EXPECT_NE(std::find(children.begin(), children.end(), made), children.end());
    EXPECT_EQ(made->order(), clip == kClipNeutral ? 1 : 2);
    const NamedClipRef& entry = table_[controllerClipIndex(3, 0, clip)];
    EXPECT_EQ(made->clip().name, entry.name);
    // The resolver returns the same clip for the same name, so equal pointers mean the layer
    // looked up its own table entry. An entry without a name must leave the layer without a clip.
    EXPECT_EQ(made->clip().clip, entry.name ? resolver->findClip(*entry.name) : nullptr)
        << "a layer made after the hand found its assets finds its clip as it joins the hand";
  }

  // Holding the pointer keeps the layer alive across the switch to type 4, so a newly made layer
  // could not turn up at the same address and pass the comparison.
  const std::shared_ptr<ClipLayer> neutral = left().controllerLayer(3, kClipNeutral);
  left().applyInput(controller(4));
  EXPECT_TRUE(left().controllerLayersMade(4));
  left().applyInput(controller(3));
  EXPECT_EQ(left().controllerLayer(3, kClipNeutral), neutral) << "made once, kept across switches";
  EXPECT_EQ(left().children.layers().size(), static_cast<std::size_t>(kHandPoseCount + kControllerClipCount));
}

}  // namespace

/*
 * Builds animation trees from definitions and checks how clip, mask and blend nodes sample,
 * combine and leave joints unset. The fixture supplies short clips whose x position reveals the
 * phase. Tests create a node, put parameters in the shared context, call advance to move the node
 * on, then evaluate it into a pose. Since evaluate is given no context, tests that change a phase,
 * rate or weight advance the node before reading the pose.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "animation/pose.h"
#include "animation/pose_pool.h"
#include "animation/state_machine/anim_tree_context.h"
#include "animation/state_machine/anim_tree_defs.h"
#include "animation/state_machine/anim_tree_nodes.h"
#include "state_machine_fixtures.h"

namespace {

using animation::AnimNodeBlendDef;
using animation::AnimNodeClipDef;
using animation::AnimNodeMaskDef;
using animation::AnimTreeContext;

// The ids are arbitrary but distinct, so a node that reads the wrong parameter gets the wrong
// value.
constexpr std::uint64_t kPhase = 11;
constexpr std::uint64_t kRate = 12;
constexpr std::uint64_t kClipName = 13;
constexpr std::uint64_t kMaskName = 14;
constexpr std::uint64_t kWeight = 15;

// Sets only the clip name; tests add parameters to the result when they need them.
std::unique_ptr<AnimNodeClipDef> clipDef(const char* name) {
  auto def = std::make_unique<AnimNodeClipDef>();
  def->animName = name;
  return def;
}

struct AnimTree : ::testing::Test {
  AnimTree() {
    // Despite its name this clip moves joint 1 from x = 0 to 2 over two seconds, so x is twice the
    // phase: 0.5 seconds is phase 0.25 and x = 0.5.
    assets->clips["still"] = animation_test::sweep(1, 0.0f, 2.0f, 2.0f);
    assets->clips["loop"] = animation_test::sweep(1, 0.0f, 2.0f, 2.0f, true);
    // Drives joint 2 at a constant 4, so the right side of a blend can be recognised by a joint
    // that "still" never sets.
    assets->clips["other"] = animation_test::sweep(2, 4.0f, 4.0f, 2.0f);
    // A constant, additive 2 on joint 1, whatever the phase.
    assets->clips["offset"] = animation_test::sweep(1, 2.0f, 2.0f, 2.0f, false, true);
    // The two masks share no joint: this one admits joint 0 and "a" admits joint 1, so
    // intersecting them leaves nothing.
    assets->masks["root"] = std::make_shared<animation::PoseMask>(std::vector<std::uint8_t>{1, 0, 0, 0},
                                                                  std::vector<std::uint8_t>{0, 0});
    assets->masks["a"] = std::make_shared<animation::PoseMask>(std::vector<std::uint8_t>{0, 1, 0, 0},
                                                               std::vector<std::uint8_t>{0, 0});
  }

  std::unique_ptr<animation::AnimTreeNode> build(const animation::AnimNodeBaseDef& def) {
    return animation::createTreeNode(def, *context);
  }
  // x of joint 1 after evaluating, or NaN when the node left it unset.
  float evaluateX(animation::AnimTreeNode& node, const animation::PoseMask* mask = nullptr, std::int32_t joint = 1) {
    // The pose is reused between calls, so its flags are cleared first; otherwise a joint set by
    // an earlier evaluation would look freshly written.
    pose.clearFlags();
    node.evaluate(mask, pose, pool);
    const auto j = static_cast<std::size_t>(joint);
    // NaN compares equal to nothing, so a joint left unset cannot pass an ordinary value check.
    return pose.setMask.jointMask[j] ? pose.jointTransforms[j].translation.x : std::nanf("");
  }

  // Members initialise in declaration order: the context needs assets, and the pool and pose need
  // rig. The constructor body fills assets afterwards, through the same shared object.
  std::shared_ptr<animation::Hierarchy> rig = animation_test::smallRig();
  std::shared_ptr<animation_test::NamedAssets> assets = std::make_shared<animation_test::NamedAssets>();
  std::shared_ptr<AnimTreeContext> context = std::make_shared<AnimTreeContext>(assets);
  animation::PosePool pool{rig};
  animation::Pose pose{rig};
};

TEST_F(AnimTree, ContextStoresParametersByIdAndKeepsTheResolver) {
  EXPECT_EQ(context->getFloatParameter(1), 0.0f);
  EXPECT_EQ(context->getNameParameter(1), nullptr);
  context->setFloatParameter(1, 0.5f);
  context->setFloatParameter(1, 0.75f);
  context->setNameParameter(1, "first");
  const std::string* name = context->getNameParameter(1);
  // Setting a name again must update the stored string in place, because the pointer fetched
  // before is expected to stay valid and read "second".
  context->setNameParameter(1, "second");
  EXPECT_EQ(context->getFloatParameter(1), 0.75f);
  EXPECT_EQ(name, context->getNameParameter(1));
  EXPECT_EQ(*name, "second");
  EXPECT_EQ(context->getAssetResolver(), assets.get());
}

TEST_F(AnimTree, ContextKeepsEveryFloatParameterWhateverOrderTheyCome) {
  // Unsorted ids with both extremes, 0 and UINT64_MAX, and the neighbours 6, 7 and 8.
  const std::uint64_t ids[] = {900, 7, UINT64_MAX, 0, 42, 8, 6};
  for (std::size_t i = 0; i < std::size(ids); ++i) context->setFloatParameter(ids[i], static_cast<float>(i + 1));
  context->setFloatParameter(42, -1.0f);
  for (std::size_t i = 0; i < std::size(ids); ++i)
    EXPECT_EQ(context->getFloatParameter(ids[i]), ids[i] == 42 ? -1.0f : static_cast<float>(i + 1)) << ids[i];
  // These ids lie beside or between stored ones, so a lookup that settles for the nearest entry
  // would return something other than 0.
  for (std::uint64_t unset : {1u, 9u, 43u, 1000u}) EXPECT_EQ(context->getFloatParameter(unset), 0.0f) << unset;
}

TEST_F(AnimTree, PhaseParameterIsClampedAndNanBecomesZero) {
  auto def = clipDef("still");
  def->phaseParameter = kPhase;
  auto node = build(*def);
  struct Case {
    float parameter;
    float x;
  } cases[] = {{1.7f, 2.0f}, {std::nanf(""), 0.0f}, {0.25f, 0.5f}, {-3.0f, 0.0f}};
  for (const Case& c : cases) {
    context->setFloatParameter(kPhase, c.parameter);
    // The phase parameter replaces time: ten seconds would run the clip to its end, yet 0.25 still
    // gives x = 0.5. NaN follows a case that ended at phase 1, so its 0 cannot be a leftover.
    node->advance(10.0f, *context);
    EXPECT_FLOAT_EQ(evaluateX(*node), c.x) << c.parameter;
  }
}

// Phase is rate times seconds over the two-second length. 2.5 seconds gives 1.25, which loops to
// 0.25 or clamps to 1; exactly 1 wraps to 0.
TEST_F(AnimTree, ClipPhaseWrapsWhenLoopingAndClampsOtherwise) {
  struct Case {
    const char* clip;
    float rate;
    float seconds;
    float phase;
  } cases[] = {
      {"loop", 1.0f, 2.5f, 0.25f},
      {"still", 1.0f, 2.5f, 1.0f},
      {"loop", -1.0f, 0.5f, 0.75f},  // played backwards: -0.25 wraps, and stays sampleable
      {"still", -1.0f, 0.5f, 0.0f},
      {"loop", 2.0f, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    auto def = clipDef(c.clip);
    def->rateParameter = kRate;
    context->setFloatParameter(kRate, c.rate);
    auto node = build(*def);
    node->advance(c.seconds, *context);
    auto& clip = static_cast<animation::AnimClipNode&>(*node);
    EXPECT_FLOAT_EQ(clip.phase(), c.phase) << c.clip << " " << c.rate;
    EXPECT_FLOAT_EQ(evaluateX(*node), 2.0f * c.phase) << c.clip << " " << c.rate;
  }
}

// A clip's name parameter overrides the fixed name even when unset, whereas a mask with an unset
// parameter falls back to its fixed name. Names are set before the node is built.
TEST_F(AnimTree, NameParametersChooseClipsAndMasks) {
  auto def = clipDef("still");
  def->animNameParameter = kClipName;
  EXPECT_TRUE(std::isnan(evaluateX(*build(*def))));  // the parameter holds nothing: no clip at all
  context->setNameParameter(kClipName, "loop");
  auto named = build(*def);
  EXPECT_TRUE(static_cast<animation::AnimClipNode&>(*named).clip().clip == assets->clips["loop"]);

  AnimNodeMaskDef mask;
  mask.child = clipDef("still");
  mask.maskName = "root";
  mask.maskNameParameter = kMaskName;
  EXPECT_TRUE(std::isnan(evaluateX(*build(mask))));  // falls back to "root", which hides joint 1
  context->setNameParameter(kMaskName, "a");
  EXPECT_FLOAT_EQ(evaluateX(*build(mask)), 0.0f);

  auto missing = clipDef("nowhere");
  auto node = build(*missing);
  // Every joint is marked as set beforehand, so the zeros below prove that a node without a clip
  // clears the flags and does not merely leave them alone.
  pose.setMask.jointMask.assign(4, 1);
  node->evaluate(nullptr, pose, pool);
  EXPECT_EQ(pose.setMask.jointMask, (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST_F(AnimTree, BlendSkipsALightRightSideAndAddsAnAdditiveOne) {
  AnimNodeBlendDef blend;
  blend.left = clipDef("still");
  blend.right = clipDef("other");
  blend.blendWeightParameter = kWeight;
  auto node = build(blend);
  // A weight this small drops the right side altogether, so joint 2, which only "other" drives,
  // stays unset.
  context->setFloatParameter(kWeight, 0.005f);
  node->advance(0.0f, *context);
  EXPECT_TRUE(std::isnan(evaluateX(*node, nullptr, 2)));
  context->setFloatParameter(kWeight, 3.0f);  // clamped to 1
  node->advance(0.0f, *context);
  EXPECT_FLOAT_EQ(static_cast<animation::AnimNodeBlend&>(*node).weight(), 1.0f);
  EXPECT_FLOAT_EQ(evaluateX(*node, nullptr, 2), 4.0f);

  struct Case {
    const char* left;
    const char* right;
    bool additive;
    std::int32_t mode;
  } cases[] = {{"still", "other", false, 1}, {"still", "offset", false, 0}, {"offset", "offset", true, 1},
               {"offset", "still", false, 1}};
  for (const Case& c : cases) {
    AnimNodeBlendDef pair;
    pair.left = clipDef(c.left);
    pair.right = clipDef(c.right);
    auto built = build(pair);
    EXPECT_EQ(built->additive(), c.additive) << c.left << "+" << c.right;
    EXPECT_EQ(static_cast<animation::AnimNodeBlend&>(*built).mode(), c.mode) << c.left << "+" << c.right;
  }

  AnimNodeBlendDef add;
  add.left = clipDef("still");
  add.right = clipDef("offset");
  auto adding = build(add);
  adding->advance(1.0f, *context);  // left at phase 0.5: x = 1, plus the offset's 2
  EXPECT_FLOAT_EQ(evaluateX(*adding), 3.0f);
}

TEST_F(AnimTree, MaskNodeIntersectsItsMaskWithTheIncomingOne) {
  AnimNodeMaskDef def;
  def.child = clipDef("still");
  def.maskName = "a";
  auto node = build(def);
  context->setFloatParameter(kPhase, 0.0f);
  // One second of the two-second clip is phase 0.5, so x = 1.
  node->advance(1.0f, *context);
  EXPECT_FLOAT_EQ(evaluateX(*node), 1.0f);
  EXPECT_FLOAT_EQ(evaluateX(*node, assets->masks["a"].get()), 1.0f);
  pose.setMask.jointMask.assign(4, 1);
  node->evaluate(assets->masks["root"].get(), pose, pool);  // no shared entry: everything cleared
  EXPECT_EQ(pose.setMask.jointMask, (std::vector<std::uint8_t>{0, 0, 0, 0}));

  // An unknown mask name lifts the restriction, unlike an unknown clip name, which clears the
  // pose.
  AnimNodeMaskDef unknown;
  unknown.child = clipDef("still");
  unknown.maskName = "nowhere";
  EXPECT_FLOAT_EQ(evaluateX(*build(unknown)), 0.0f);  // evaluated unrestricted
}

TEST_F(AnimTree, ResolvingAgainFollowsTheResolver) {
  AnimNodeBlendDef blend;
  blend.left = clipDef("still");
  blend.right = clipDef("other");
  auto node = build(blend);
  auto empty = std::make_shared<animation_test::NamedAssets>();
  // An existing node drops its clips when the new resolver does not know them, and regains them
  // below without being rebuilt.
  node->resolveAssets(empty.get());
  pose.setMask.jointMask.assign(4, 1);
  node->evaluate(nullptr, pose, pool);
  EXPECT_EQ(pose.setMask.jointMask, (std::vector<std::uint8_t>{0, 0, 0, 0}));
  node->resolveAssets(assets.get());
  EXPECT_FLOAT_EQ(evaluateX(*node, nullptr, 2), 4.0f);

  // Kind 7 matches no node type, so the factory returns null.
  animation::AnimNodeBaseDef strange(7);
  EXPECT_EQ(build(strange), nullptr);
}

}  // namespace

/*
 * Checks LayerStack from resolving clips to the output pose, and SharedPosePools, which lends
 * temporary poses to several stacks. A stack takes its hierarchy and clips from a resolver, is
 * stepped, and then evaluates its layers into outputPose. The resolver's fields are open, so a
 * test can swap the rig or clip and call refresh. The pool tests evaluate nested stacks of one
 * hierarchy in turn and compare them with a stack that was given no shared pool.
 */
#include <gtest/gtest.h>

#include "animation/asset_resolver.h"
#include "animation/clip.h"
#include "animation/layers/clip_layer.h"
#include "animation/layers/composite_layer.h"
#include "animation/layers/layer_stack.h"
#include "animation/shared_pose_pools.h"
#include "test_rigs.h"

namespace {

using animation_test::at;
using animation_test::near;

// Knows one clip name, "walk", and returns whatever the fields hold at that moment, so changing a
// field changes the next lookup.
class HierarchyResolver : public animation::IAssetResolver {
 public:
  std::shared_ptr<const animation::Hierarchy> hierarchy;
  std::shared_ptr<const animation::Clip> clip;
  std::shared_ptr<const animation::Clip> findClip(const std::string& name) const override {
    return name == "walk" ? clip : nullptr;
  }
  std::shared_ptr<animation::TaggedClip> findTaggedClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<animation::TaggedClip> tryFindTaggedClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<animation::PoseMask> findMask(const std::string&) const override { return nullptr; }
  std::shared_ptr<const animation::Hierarchy> getHierarchy() const override { return hierarchy; }
};

// A one-frame clip that sets joint 1 alone, at x. It needs at least two joints, and both counts
// should match the rig it plays on: 4 and 2 for the small rig, 61 and 95 for the large one.
std::shared_ptr<animation::Clip> stillClip(std::int32_t joints, std::int32_t floats, float x) {
  auto clip = std::make_shared<animation::Clip>();
  clip->numJoints = joints;
  clip->numFloats = floats;
  clip->numFrames = 1;
  clip->jointFlags.assign(static_cast<std::size_t>(joints), 0);
  clip->jointFlags[1] = 1;
  clip->floatFlags.assign(static_cast<std::size_t>(floats), 0);
  // The index, the transform and the flag above belong together: one constant joint, with one
  // transform for it.
  clip->constantJointIndices = {1};
  clip->constantJointTransforms = {at(x, 0, 0)};
  return clip;
}

// The layer has a name but no clip yet; it finds one on joining a list or stack with a resolver.
std::shared_ptr<animation::ClipLayer> walkLayer(std::int32_t order) {
  auto layer = std::make_shared<animation::ClipLayer>(order);
  layer->setWeight(1.0f);
  layer->setClip(animation::NamedClipRef(std::string("walk")));
  return layer;
}

TEST(LayerStack, EvaluatesLayersIntoTheOutputPose) {
  auto resolver = std::make_shared<HierarchyResolver>();
  resolver->hierarchy = animation_test::smallRig();
  resolver->clip = stillClip(4, 2, 3.0f);
  animation::LayerStack stack(resolver);
  // The output pose has its size from construction on, before any layer is added or evaluated.
  EXPECT_EQ(stack.outputPose().jointTransforms.size(), 4u);
  auto layer = walkLayer(0);
  stack.addLayer(layer);
  EXPECT_TRUE(layer->clip().clip) << "added layers resolve through the stack's resolver";
  stack.step(0.1f);
  stack.evaluate(nullptr);
  EXPECT_TRUE(near(stack.outputPose().jointTransforms[1], at(3, 0, 0)));
  // Just joint 1 is marked, because the clip sets no other.
  EXPECT_EQ(stack.outputPose().setMask.jointMask, (std::vector<std::uint8_t>{0, 1, 0, 0}));

  stack.removeLayer(layer);
  EXPECT_EQ(layer->parent(), nullptr);
  stack.evaluate(nullptr);
  // Evaluating without layers clears the marks, so joint 1 from the earlier evaluation does not
  // linger.
  EXPECT_EQ(stack.outputPose().setMask.jointMask, (std::vector<std::uint8_t>(4, 0)));
}

TEST(LayerStack, RefreshFollowsANewHierarchy) {
  auto resolver = std::make_shared<HierarchyResolver>();
  // With no hierarchy the stack can still be built; its output pose is simply empty.
  animation::LayerStack empty(resolver);
  EXPECT_FALSE(empty.hierarchy());
  EXPECT_TRUE(empty.outputPose().jointTransforms.empty());

  resolver->hierarchy = animation_test::smallRig();
  resolver->clip = stillClip(4, 2, 1.0f);
  animation::LayerStack stack(resolver);
  auto layer = walkLayer(0);
  stack.addLayer(layer);

  auto rig = animation::getRtRigHierarchy();
  resolver->hierarchy = rig;
  // The clip changes together with the rig, so that its counts fit the new joints when the stack
  // evaluates.
  resolver->clip = stillClip(61, 95, 2.0f);
  stack.refresh();
  EXPECT_EQ(stack.hierarchy(), rig);
  ASSERT_EQ(stack.outputPose().jointTransforms.size(), 61u);
  // Read before evaluate: refresh alone has already put the new rig's default pose in the output.
  EXPECT_TRUE(near(stack.outputPose().jointTransforms[2], rig->defaultPose->jointTransforms[2]));
  EXPECT_EQ(layer->clip().clip, resolver->clip);
  stack.evaluate(nullptr);
  EXPECT_TRUE(near(stack.outputPose().jointTransforms[1], at(2, 0, 0)));
}

TEST(LayerStack, RemovingAnotherListsLayerChangesNothing) {
  auto resolver = std::make_shared<HierarchyResolver>();
  resolver->hierarchy = animation_test::smallRig();
  animation::LayerStack stack(resolver);
  animation::LayerList other;
  auto layer = walkLayer(0);
  other.addLayer(layer);
  // The layer belongs to the other list, so the call must not touch its parent or take it out of
  // there.
  stack.removeLayer(layer);
  EXPECT_EQ(layer->parent(), &other);
  EXPECT_EQ(other.layers().size(), 1u);
}

// A stack of one clip layer under a composite over a half-weight clip layer, so that
// its evaluation takes temporary poses at two levels.
struct NestedStack {
  explicit NestedStack(float x) : resolver(std::make_shared<HierarchyResolver>()) {
    resolver->hierarchy = hierarchy;
    resolver->clip = stillClip(4, 2, x);
    stack = std::make_unique<animation::LayerStack>(resolver);
    auto composite = std::make_shared<animation::CompositeLayer>(1, 1);
    composite->setWeight(1.0f);
    composite->addChildLayer(walkLayer(0));
    auto half = walkLayer(0);
    half->setWeight(0.5f);
    stack->addLayer(half);
    stack->addLayer(composite);
    stack->step(0.1f);
  }
  // Shared by all instances, because the pools go by hierarchy: a rig made per instance would give
  // each stack a pool of its own.
  static inline std::shared_ptr<const animation::Hierarchy> hierarchy = animation_test::smallRig();
  std::shared_ptr<HierarchyResolver> resolver;
  std::unique_ptr<animation::LayerStack> stack;
};

TEST(SharedPosePools, StacksOfOneHierarchyTakeTurnsWithOnePoolAndKeepTheirOwnResults) {
  // The third stack has the second's clip but never sees the pool, which makes it the reference
  // for the second's result.
  NestedStack first(3.0f), second(5.0f), alone(5.0f);
  alone.stack->evaluate(nullptr);
  animation::SharedPosePools pools;
  // In the second round the pool has already served both stacks. Values left by the other one, 3
  // against 5, would show in the results if they leaked through.
  for (int frame = 0; frame < 2; ++frame) {
    first.stack->evaluate(nullptr, pools.poolFor(first.stack->hierarchy()));
    second.stack->evaluate(nullptr, pools.poolFor(second.stack->hierarchy()));
  }
  EXPECT_EQ(pools.size(), 1u);
  EXPECT_EQ(&pools.poolFor(first.stack->hierarchy()), &pools.poolFor(second.stack->hierarchy()));
  EXPECT_TRUE(near(first.stack->outputPose().jointTransforms[1], at(3, 0, 0)));
  EXPECT_TRUE(near(second.stack->outputPose().jointTransforms[1], alone.stack->outputPose().jointTransforms[1]));
  EXPECT_EQ(second.stack->outputPose().setMask.jointMask, alone.stack->outputPose().setMask.jointMask);
}

TEST(SharedPosePools, APoolLeavesWithTheLastHolderOfItsHierarchy) {
  animation::SharedPosePools pools;
  auto kept = animation_test::smallRig("kept");
  pools.poolFor(kept);
  {
    auto dropped = animation_test::smallRig("dropped");
    animation::PosePool& pool = pools.poolFor(dropped);
    // The acquired pose is a temporary that is gone by the end of the statement, so it does not
    // keep anything in use when trim runs.
    EXPECT_EQ(pool.acquire()->jointTransforms.size(), dropped->getJointCount());
    EXPECT_EQ(pools.size(), 2u);
    pools.trim();
    EXPECT_EQ(pools.size(), 2u) << "both hierarchies are still held";
  }
  // The block held the last outside pointer to the dropped rig, so trim now removes its pool. The
  // reference taken inside the block must not be used past this point.
  pools.trim();
  EXPECT_EQ(pools.size(), 1u);
  EXPECT_EQ(pools.poolFor(kept).hierarchy(), kept);
}

}  // namespace

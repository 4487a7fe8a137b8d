/*
 * Exercises the component that retargets a runtime rig pose to an avatar pose, from setup to
 * fallback. A test creates an entity, hands its component two skeletons and an asset resolver in
 * either order, then checks the state flags, the retargeter and the log. Initialisation needs both
 * inputs and two different skeletons; a missing or refused rig graph is logged and replaced by the
 * built-in retargeter. Log lines gather over a whole test, so expected counts depend on how many
 * components were set up in it.
 */
#include <gtest/gtest.h>

#include "animation/asset_resolver.h"
#include "animation/hierarchy.h"
#include "animation/pose_operations.h"
#include "behavior/behavior_def.h"
#include "../../support/rig_assets.h"
#include "entity_fixture.h"
#include "rig/resolver/rig_resolver_component.h"
#include "rig/rig_graph_retargeter.h"
#include "assets/animation_items.h"

namespace {

// Feature bit that lets a component report its rig as resolved; with 0 instead, setup still
// completes but isRigResolved() stays false.
constexpr std::uint32_t kRuntimeRigFeature = 0x4000;

using test_support::avatarSkeleton;
using test_support::RigAssets;

class RigResolverComponentTest : public EntityFixture {
 protected:
  RigResolverComponentTest() : EntityFixture(true) {}

  // Makes a new entity on each call, so the loop in the first test gets two independent
  // components. The pointer is dereferenced unchecked.
  runtime_rig::resolver::RigResolverComponent& component(std::uint32_t features = kRuntimeRigFeature) {
    return *create(features).getComponent<runtime_rig::resolver::RigResolverComponent>();
  }
  // Counts lines of exactly this level that contain the text anywhere.
  std::size_t count(logger::Level level, const std::string& text) {
    std::size_t n = 0;
    for (const auto& line : log.lines()) n += line.level == level && line.text.find(text) != std::string::npos ? 1 : 0;
    return n;
  }

  std::shared_ptr<const animation::Hierarchy> rig = animation::getRtRigHierarchy();
  std::shared_ptr<const animation::Hierarchy> avatar = avatarSkeleton();
  std::shared_ptr<RigAssets> assets = std::make_shared<RigAssets>();
};

TEST_F(RigResolverComponentTest, InitialisesOnceSkeletonsAndResolverArriveInEitherOrder) {
  for (bool resolverFirst : {true, false}) {
    auto& resolver = component();
    if (resolverFirst) resolver.setAssetResolver(assets);
    else resolver.setHierarchies(rig, avatar, *assets);
    EXPECT_FALSE(resolver.isInitialised());
    if (resolverFirst) resolver.setHierarchies(rig, avatar, *assets);
    else resolver.setAssetResolver(assets);
    EXPECT_TRUE(resolver.isInitialised());
    EXPECT_TRUE(resolver.isRigResolved());
    ASSERT_NE(resolver.resolver(), nullptr);
    EXPECT_NE(dynamic_cast<runtime_rig::RuntimeRigToAvatarRetargeter*>(resolver.resolver()->retargeter().get()), nullptr);
  }
  // The default RigAssets yields no rig graph, so each pass logs the miss once and uses the
  // built-in retargeter: two passes, two lines.
  EXPECT_EQ(count(logger::Level::Critical, "runtime_rig_to_avatar riggraph wasn't found in the assets"), 2u);
}

TEST_F(RigResolverComponentTest, TheSameResolverAgainKeepsTheRetargeter) {
  auto& resolver = component();
  resolver.setHierarchies(rig, avatar, *assets);
  resolver.setAssetResolver(assets);
  const auto first = resolver.resolver()->retargeter();  // held, so no later one reuses its address
  resolver.setAssetResolver(assets);
  EXPECT_EQ(resolver.resolver()->retargeter(), first);
  // Equal contents do not make it the same resolver: another RigAssets object leads to a new
  // retargeter.
  resolver.setAssetResolver(std::make_shared<RigAssets>());
  EXPECT_NE(resolver.resolver()->retargeter(), first);
}

TEST_F(RigResolverComponentTest, AVersionOneGraphFallsBackToTheBuiltInRetargeter) {
  // The JSON builds a non-null definition, so what is refused later is its version, not its
  // syntax.
  assets->rigGraph = avatar::behavior::buildBehaviorDefFromJson(
      R"({"metadata": {"rigGraphVersion": 1}, "graphs": [{"type": "animGraph", "nodes": [], "links": []}]})");
  ASSERT_NE(assets->rigGraph, nullptr);
  auto& resolver = component();
  resolver.setAssetResolver(assets);
  resolver.setHierarchies(rig, avatar, *assets);
  EXPECT_EQ(count(logger::Level::Critical, "The v1 version of riggraph is no longer supported"), 1u);
  EXPECT_EQ(count(logger::Level::Critical,
                  "RigResolver::Failed to loaded rig graph and will fall back to default implementation"),
            1u);
  EXPECT_NE(dynamic_cast<runtime_rig::RuntimeRigToAvatarRetargeter*>(resolver.resolver()->retargeter().get()), nullptr);
}

TEST_F(RigResolverComponentTest, OneHierarchyTwiceLeavesItUninitialised) {
  auto& resolver = component();
  resolver.setAssetResolver(assets);
  resolver.setHierarchies(avatar, avatar, *assets);
  EXPECT_FALSE(resolver.isInitialised());
  animation::Pose target(avatar);
  // Moves the joint off its default first, so the check below passes only if retarget() really
  // writes the target, even on an uninitialised component.
  target.jointTransforms[1].translation = glm::vec4(9, 9, 9, 1);
  resolver.retarget(animation::Pose(avatar), target);
  EXPECT_EQ(target.jointTransforms[1].translation, avatar->defaultPose->jointTransforms[1].translation);
  EXPECT_EQ(count(logger::Level::Critical, "RigResolverComponent::Rig resolver was not correctly initialized."), 1u);
}

TEST_F(RigResolverComponentTest, KeepsTheReproportionPoseAndItsInverse) {
  auto offset = std::make_shared<animation::Pose>(std::const_pointer_cast<animation::Hierarchy>(rig));
  offset->makeAdditiveIdentity();
  offset->jointTransforms[2].translation = glm::vec4(0.0f, 0.1f, 0.0f, 0.0f);
  assets->reproportion = std::make_shared<asset::ReproportionItem>(offset, 1, "runtime_rig_to_avatar");
  auto& resolver = component();
  // No asset resolver is set in this test: the assets passed here are enough to supply both poses.
  resolver.setHierarchies(rig, avatar, *assets);
  ASSERT_EQ(resolver.reproportionPose(), offset);
  ASSERT_NE(resolver.inverseReproportionPose(), nullptr);
  animation::Pose roundTrip(std::const_pointer_cast<animation::Hierarchy>(rig));
  ASSERT_TRUE(animation::blendAdditive(*rig->defaultPose, *offset, roundTrip, 1.0f));
  // Reads and writes the same pose. Joint 2 goes from y to y + 0.1 and back to y, and the
  // tolerance leaves room for float rounding.
  ASSERT_TRUE(animation::blendAdditive(roundTrip, *resolver.inverseReproportionPose(), roundTrip, 1.0f));
  EXPECT_NEAR(glm::length(glm::vec3(roundTrip.jointTransforms[2].translation -
                                    rig->defaultPose->jointTransforms[2].translation)),
              0.0f, 1e-6f);
}

TEST_F(RigResolverComponentTest, IsNotResolvedWithoutTheRuntimeRigFeature) {
  auto& resolver = component(0);
  resolver.setAssetResolver(assets);
  resolver.setHierarchies(rig, avatar, *assets);
  EXPECT_TRUE(resolver.isInitialised());
  EXPECT_FALSE(resolver.isRigResolved());
}

}  // namespace

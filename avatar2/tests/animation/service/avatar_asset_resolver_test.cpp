/*
 * Exercises the lookups of AvatarAssetResolver: hierarchy, clips, masks and rig items. The tests
 * fill item collections with the fixture's helpers, hand some of them to the resolver and compare
 * results by pointer, so a match means the very same object. A collection that was announced but
 * not added can still supply a clip, through the shared registry. Failed lookups answer null, and
 * the log capture shows which of them also warn.
 */
#include <gtest/gtest.h>

#include "../../support/minimal_behavior.h"
#include "animation/hierarchy_mask.h"
#include "animation/pose_mask.h"
#include "behavior/behavior_def.h"
#include "log_capture.h"
#include "animation/service/avatar_asset_resolver.h"
#include "service_fixture.h"

namespace {

class AvatarAssetResolverTest : public animation_test::AnimationServiceTest {
 protected:
  // Built from the base fixture's animation_, so it is constructed after that member and destroyed
  // before it.
  animation::AvatarAssetResolver resolver_{"Legacy Anim AssetResolver", animation_};
};

TEST_F(AvatarAssetResolverTest, TakesTheHierarchyOfTheFirstCollectionThatHasOne) {
  auto clipsOnly = newCollection();
  auto withHierarchy = newCollection();
  addHierarchy(*withHierarchy, hierarchy_);
  auto later = newCollection();
  addHierarchy(*later, animation_test::smallRig("other"));
  // Five calls leave three entries: the null pointer is ignored and the repeated clipsOnly is not
  // added a second time.
  resolver_.addCollection(nullptr);
  resolver_.addCollection(clipsOnly);
  resolver_.addCollection(withHierarchy);
  resolver_.addCollection(later);
  resolver_.addCollection(clipsOnly);
  EXPECT_EQ(resolver_.getHierarchy(), hierarchy_);
  EXPECT_EQ(resolver_.collections().size(), 3u);
  resolver_.clear();
  EXPECT_EQ(resolver_.getHierarchy(), nullptr);
  EXPECT_TRUE(resolver_.collections().empty());
}

TEST_F(AvatarAssetResolverTest, CollectionTablesComeBeforeTheSharedOnes) {
  auto own = newCollection();
  addHierarchy(*own, hierarchy_);
  auto mine = addClip(*own, "walk", *hierarchy_);
  // Never added to the resolver, only announced. Its "walk" must lose to the one in own, while its
  // "run" can be reached through the registry alone.
  auto shared = newCollection();
  addClip(*shared, "walk", *hierarchy_);
  auto onlyShared = addClip(*shared, "run", *hierarchy_);
  addItem<asset::BehaviorItem>(*shared, avatar::behavior::buildBehaviorDefFromJson(test_support::kMinimalBehavior), ids_.nextAssetId(), "b");
  announce(*own);
  announce(*shared);
  resolver_.addCollection(own);

  EXPECT_EQ(resolver_.findClip("walk"), mine->clip());
  EXPECT_EQ(resolver_.findClip("run"), onlyShared->clip()) << "found through the registry's search order";
  // Three misses produce two warnings, since tryFindTaggedClip stays silent where findClip and
  // findTaggedClip report.
  LogCapture log;
  EXPECT_EQ(resolver_.findClip("jump"), nullptr);
  EXPECT_EQ(resolver_.tryFindTaggedClip("jump"), nullptr);
  EXPECT_EQ(resolver_.findTaggedClip("jump"), nullptr);
  EXPECT_EQ(log.texts(logger::Level::Warn),
            (std::vector<std::string>{"AvatarAssetResolver::Missing animation 'jump' on hierarchy small",
                                      "AvatarAssetResolver::Missing tagged clip 'jump' on hierarchy small"}));
}

TEST_F(AvatarAssetResolverTest, WithoutAHierarchyNothingIsFound) {
  auto clips = newCollection();
  addClip(*clips, "walk", *hierarchy_);
  announce(*clips);
  // The collection has a "walk" clip but no hierarchy item, so the name alone is not enough to
  // find it.
  resolver_.addCollection(clips);
  LogCapture log;
  EXPECT_EQ(resolver_.findClip("walk"), nullptr);
  EXPECT_EQ(resolver_.findMask("arm"), nullptr);
  EXPECT_EQ(log.texts(logger::Level::Warn).back(), "AvatarAssetResolver::Failed to create a new mask for arm");
}

TEST_F(AvatarAssetResolverTest, AMissingMaskIsBuiltOnceAndKeptInTheFirstTable) {
  auto own = newCollection();
  addHierarchy(*own, hierarchy_);
  addClip(*own, "walk", *hierarchy_);
  announce(*own);
  resolver_.addCollection(own);
  // Joint "b" has index 2 in the four-joint rig, hence the expected mask 0, 0, 1, 0.
  const char* joints[] = {"b"};
  animation_.registerMask("hand", joints, 1, nullptr, 0);

  auto mask = resolver_.findMask("hand");
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->jointMask, (std::vector<std::uint8_t>{0, 0, 1, 0}));
  EXPECT_EQ(resolver_.findMask("hand"), mask) << "the second lookup finds the kept mask";
  EXPECT_EQ(resolver_.findMask("unknown"), nullptr);
}

TEST_F(AvatarAssetResolverTest, RigItemsAreFoundByExactName) {
  auto first = newCollection();
  auto second = newCollection();
  auto graph = avatar::behavior::buildBehaviorDefFromJson(test_support::kMinimalBehavior);
  // The items are spread over both collections, so a lookup has to go past the first one to find
  // the graph and the joints.
  addItem<asset::RigGraphItem>(*second, graph, ids_.nextAssetId(), "body_to_runtime_rig");
  auto reproportion = addItem<asset::ReproportionItem>(*first, ids_.nextAssetId(), "hands");
  auto joints = addItem<asset::ProceduralJointsItem>(*second, ids_.nextAssetId(), "joints");
  EXPECT_EQ(resolver_.getProceduralJoints(), nullptr);
  resolver_.addCollection(first);
  resolver_.addCollection(second);
  EXPECT_EQ(resolver_.findRigGraph("body_to_runtime_rig"), graph);
  // Matching is case-sensitive, and below, "hand" does not match "hands" as a prefix.
  EXPECT_EQ(resolver_.findRigGraph("Body_to_runtime_rig"), nullptr);
  EXPECT_EQ(resolver_.findReproportion("hands"), reproportion);
  EXPECT_EQ(resolver_.findReproportion("hand"), nullptr);
  EXPECT_EQ(resolver_.getProceduralJoints(), joints.get());
}

}  // namespace

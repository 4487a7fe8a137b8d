/*
 * Checks how Render maps a model's nodes to a skeleton's joints by name, and its morph targets to
 * float channels. The fixture feeds one five-node model and a three-joint rig through
 * buildInstancePose, and each test varies the skeleton, the root name or the node count. The last
 * tests cover the anchor option and the source of render state ids.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/avatar_id_provider.h"
#include "log_capture.h"
#include "render_fixtures.h"
#include "assets/item_collection.h"
#include "entities/render/render.h"

namespace {

using avatar::render::InstancePose;
using avatar::render::Render;
using ::testing::ElementsAre;

// Turns the joint map into plain pairs of node and joint, which the matchers can compare and
// print.
std::vector<std::pair<int, int>> pairs(const InstancePose& pose) {
  std::vector<std::pair<int, int>> out;
  for (const auto& m : pose.jointMap) out.emplace_back(m.node, m.joint);
  return out;
}

class InstancePoses : public ::testing::Test {
 protected:
  InstancePose build(const std::vector<const char*>& names, const std::vector<std::int32_t>& parents,
                     const animation::Hierarchy* skeleton, bool world = false) {
    return render.buildInstancePose({collection, names, parents}, skeleton, world);
  }

  avatar::id::AvatarIdProvider ids;
  Render render{false, ids};
  asset::AssetIdCounter assetIds;
  asset::ItemCollection collection{&assetIds, "model"};
  // Hips <- Spine <- Head; node 0 "Armature" holds Hips and a mesh node.
  std::vector<const char*> names{"Armature", "Hips", "Spine", "Body", "Head"};
  // Indexed like names, with -1 for a top node: Spine (2) has parent 1, Body (3) has parent 0.
  std::vector<std::int32_t> parents{-1, 0, 1, 0, 2};
  std::shared_ptr<animation::Hierarchy> rig = render_test::skeleton({"Hips", "Spine", "Head"}, {-1, 0, 1});
};

TEST_F(InstancePoses, NodeOrderIsBreadthFirstAndDropsUnlinkedNodes) {
  // The leading -1 is the level above the top nodes. Node 0 follows, then its children 1 and 3,
  // then 2 under 1, then 4 under 2, so a parent comes before its children.
  EXPECT_THAT(Render::nodeOrder(parents), ElementsAre(-1, 0, 1, 3, 2, 4));
  // Nodes 2 and 3 are each other's parent: nothing links them to the top.
  const std::vector<std::int32_t> cycle{-1, 0, 3, 2};
  EXPECT_THAT(Render::nodeOrder(cycle), ElementsAre(-1, 0, 1));
}

TEST_F(InstancePoses, NodesNamedAfterJointsFollowThem) {
  rig->indexer.setRetargetJointIndex(2, 15);  // Head
  const InstancePose pose = build(names, parents, rig.get(), true);
  // Indexed by node, not by joint: the type 15 set on joint 2 appears at node 4, which is Head.
  EXPECT_THAT(pose.jointTypes, ElementsAre(-1, -1, -1, -1, 15));
  EXPECT_EQ(pose.parents, parents);
  EXPECT_THAT(pairs(pose), ElementsAre(std::pair{1, 0}, std::pair{2, 1}, std::pair{4, 2}));
  EXPECT_THAT(pose.unmappedOrder, ElementsAre(0, 3));
  ASSERT_TRUE(pose.worldTransforms.has_value());
  // The table has one entry more than the model has nodes, 6 for 5.
  EXPECT_EQ(pose.worldTransforms->size(), names.size() + 1);
  EXPECT_EQ(pose.anchorNode, -1);
  EXPECT_EQ(pose.rootMatrix, glm::mat4(1.0f));
}

TEST_F(InstancePoses, WithoutSkeletonEveryNodeIsUnmapped) {
  const InstancePose pose = build(names, parents, nullptr);
  EXPECT_TRUE(pose.jointMap.empty());
  EXPECT_THAT(pose.unmappedOrder, ElementsAre(0, 1, 3, 2, 4));
  EXPECT_FALSE(pose.worldTransforms.has_value());
}

TEST_F(InstancePoses, RootNodeNameChoosesTheReRootJoint) {
  struct Case {
    const char* rootName;
    bool withSkeleton;
    std::int32_t rootJoint;
    bool warns;
  };
  // Armature is a node but no joint, so it falls back to joint 0 with a warning, as Spine does
  // without a skeleton. An empty name asks for no re-rooting and stays silent.
  for (const Case& c : {Case{"Spine", true, 1, false}, Case{"Hips", true, 0, false}, Case{"Armature", true, 0, true},
                        Case{"Spine", false, 0, true}, Case{"", true, 0, false}}) {
    collection.setRootNodeName(c.rootName);
    LogCapture log(logger::Level::Warn);
    const InstancePose pose = build(names, parents, c.withSkeleton ? rig.get() : nullptr);
    EXPECT_EQ(pose.rootJoint, c.rootJoint) << c.rootName;
    EXPECT_EQ(log.lines().size(), c.warns ? 1u : 0u) << c.rootName;
    if (c.warns) {
      EXPECT_TRUE(log.contains(std::string("Could not find node ") + c.rootName + " to re-root model"));
    }
  }
}

TEST_F(InstancePoses, ModelsBeyondTheJointMapWidthFollowNoSkeleton) {
  std::vector<const char*> many(32769, "node");
  // This name matches joint 0 of the rig, so an empty joint map below comes from the node count
  // and not from a lack of matches.
  many[5] = "Hips";
  const std::vector<std::int32_t> flat(many.size(), -1);
  LogCapture log(logger::Level::Warn);
  const InstancePose pose = build(many, flat, rig.get());
  EXPECT_TRUE(pose.jointMap.empty());
  EXPECT_EQ(pose.unmappedOrder.size(), many.size());
  EXPECT_TRUE(log.contains("Model model has 32769 nodes"));
  // 32768 nodes still fit: the last index is 32767.
  many.pop_back();
  const std::vector<std::int32_t> fitting(many.size(), -1);
  EXPECT_THAT(pairs(build(many, fitting, rig.get())), ElementsAre(std::pair{5, 0}));
}

TEST(MorphChannelMaps, TargetsAreKeyedFromTheirLastAnimPrefix) {
  const auto rig = render_test::skeleton({"root"}, {-1}, {"smile", "anim_blink", "anim_b", "anim_jawOpen"});
  // The key starts at the last "anim_": "anim_a_anim_b" gives "anim_b", channel 2, where the first
  // prefix would find nothing. "smile" has no prefix and matches by its whole name. "frown" and
  // "anim_a" have no channel and get no entry.
  const render_test::MorphTargets buffer(
      1, {"smile", "head_anim_blink", "anim_a_anim_b", "face_anim_jawOpen", "frown", "anim_a"});
  const auto map = Render::buildMorphChannelMap(buffer, rig.get());
  std::vector<std::pair<int, int>> got;
  for (const auto& entry : map) got.emplace_back(entry.target, entry.channel);
  EXPECT_THAT(got, ElementsAre(std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 3}));
  EXPECT_TRUE(Render::buildMorphChannelMap(buffer, nullptr).empty());
  EXPECT_TRUE(Render::buildMorphChannelMap(render_test::MorphTargets(2, {}), rig.get()).empty());
}

TEST(RenderService, AnchorsFollowTheStartUpOption) {
  avatar::id::AvatarIdProvider ids;
  InstancePose pose;
  Render(true, ids).resolveAnchor(7, pose);
  EXPECT_EQ(pose.anchorNode, 7);
  Render(false, ids).resolveAnchor(7, pose);
  EXPECT_EQ(pose.anchorNode, -1);
}

TEST(RenderService, RenderStateIdsComeFromTheProcessCounter) {
  avatar::id::AvatarIdProvider ids;
  Render render(false, ids);
  // Taking id 1 directly from the provider shows that constructing Render used none, and that
  // Render then continues the same sequence with 2 and 3.
  EXPECT_EQ(ids.nextId(), 1u);
  EXPECT_EQ(render.nextRenderStateId(), 2u);
  EXPECT_EQ(render.nextRenderStateId(), 3u);
}

}  // namespace

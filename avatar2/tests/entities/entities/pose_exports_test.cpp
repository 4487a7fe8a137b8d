/*
 * Calls the exported functions for poses, statuses, roots, node names, asset types and joint types
 * on an initialized runtime, and compares the answers with the entity behind them. Each test calls
 * start() itself, since the client's forward axis must be known at initialization, and then hands
 * collections directly to the entity without a load. Refused calls are checked by result and often
 * by log text, which names the failed condition. Outputs are often filled with marker values
 * first, to show what a call writes or leaves alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "animation/hierarchy.h"
#include "system/system_lifecycle.h"
#include "core/system_state.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "log_capture.h"
#include "model_fixture.h"
#include "assets/animation_items.h"
#include "entities/entity.h"
#include "entities/model_component.h"
#include "../../support/initialize_info.h"

namespace {

// The running runtime with one entity to which the test hands collections itself.
class PoseExportsTest : public ::testing::Test {
 protected:
  // Has to come before load() and model(), which look up the entity created here without a null
  // check. The default forward is -z; only the axes test passes another.
  void start(kyxAvatar2Vector3f forward = {0, 0, -1}) {
    ASSERT_EQ(avatarSystem::initialize(test_support::initializeInfo(2, forward)), kyxAvatar2Result_Success);
    const kyxAvatar2EntityCreateInfo create{};
    ASSERT_EQ(kyxAvatar2Entity_Create(&create, &id), kyxAvatar2Result_Success);
  }
  void TearDown() override {
    if (avatarSystem::isInitialized()) avatarSystem::shutdown();
  }
  void load(const std::vector<model_test::Node>& nodes) {
    avatar::Entity::find(id)->addLoadedCollection(model_test::nodes("model", nodes), 1);
  }
  entities::ModelComponent& model() { return *avatar::Entity::find(id)->getComponent<entities::ModelComponent>(); }

  LogCapture log{logger::Level::Debug};
  kyxAvatar2EntityId id = 0;
};

TEST_F(PoseExportsTest, GetPoseChecksBeforeItTouchesTheRecord) {
  start();
  kyxAvatar2Pose pose{};
  // A marker: it must survive the refused calls below and be replaced by the first accepted one.
  pose.nodeCount = 9;
  uint32_t version = 0;
  // Both pointers are null too, so the result shows that the entity is checked before the
  // arguments.
  EXPECT_EQ(kyxAvatar2Entity_GetPose(id + 1, nullptr, nullptr), kyxAvatar2Result_InvalidEntity);
  EXPECT_EQ(kyxAvatar2Entity_GetPose(id, nullptr, &version), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(kyxAvatar2Entity_GetPose(id, &pose, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(log.contains("Bad parameter in kyxAvatar2Entity_GetPose. Required hierarchyVersion"));
  EXPECT_EQ(pose.nodeCount, 9u);
  ASSERT_EQ(kyxAvatar2Entity_GetPose(id, &pose, &version), kyxAvatar2Result_Success);
  EXPECT_EQ(pose.nodeCount, 0u);
  EXPECT_EQ(pose.localTransforms, nullptr);
  // An entity without models still answers Success, with an empty pose and the version of the
  // empty table.
  EXPECT_EQ(version, 1u);
}

// Models hold their node transforms in the client's axes from the moment they load, so a
// pose reads back in those axes once, and what the host writes reads back as written.
TEST_F(PoseExportsTest, PosesAreReadAndWrittenInClientAxes) {
  // Faces +z instead of the default -z, so the client's axes differ from the file's and a
  // conversion shows.
  start({0, 0, 1});
  auto glb = model_test::glbModel(0, 0, 0, false, {1, 2, 3});
  ASSERT_NE(glb, nullptr);
  glb->setReadyToRender();
  avatar::Entity::find(id)->addLoadedCollection(glb, 1);
  ASSERT_EQ(model().modelCount(), 1u);
  // The pose is indexed by row of the merged table, a model by its own node index. mergedIndices()
  // leads from the second to the first, here for node 1, the hips.
  const std::uint32_t hips = model().model(0).mergedIndices()[1];
  kyxAvatar2Pose first{}, second{};
  uint32_t version = 0;
  ASSERT_EQ(kyxAvatar2Entity_GetPose(id, &first, &version), kyxAvatar2Result_Success);
  ASSERT_EQ(first.nodeCount, 3u);
  EXPECT_EQ(first.localTransforms[hips].position.x, 1.0f);
  EXPECT_EQ(first.localTransforms[hips].position.y, 2.0f);
  EXPECT_EQ(first.localTransforms[hips].position.z, -3.0f);  // the file's z, flipped once

  // Three identity transforms, of which only node 1, the hips, is moved.
  std::vector<kyxAvatar2Transform> moved(3, kyxAvatar2Transform{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}});
  moved[1].position = {4, 5, 6};
  kyxAvatar2Pose write{3, moved.data(), nullptr, nullptr, nullptr};
  ASSERT_EQ(kyxAvatar2Entity_UpdatePose(id, &write), kyxAvatar2Result_Success);
  EXPECT_EQ(model().model(0).localTransform(1).position.z, 6.0f);  // stored as given
  ASSERT_EQ(kyxAvatar2Entity_GetPose(id, &second, &version), kyxAvatar2Result_Success);
  // Both poses point to the same storage, so the update has changed the values seen through first
  // as well. A caller that needs the old values must copy them.
  EXPECT_EQ(second.localTransforms, first.localTransforms);
  EXPECT_EQ(second.localTransforms[hips].position.z, 6.0f);
  // Parents in a pose are rows of the merged table too, so the hips' parent is the row of node 0.
  EXPECT_EQ(second.parents[hips], static_cast<int32_t>(model().model(0).mergedIndices()[0]));
}

TEST_F(PoseExportsTest, UpdatePoseRefusesParentsThatDoNotPrecedeTheirNodes) {
  start();
  load({{"A"}, {"B", 0}, {"C", 1}});
  // In turn: node 1 is its own parent, parent 5 lies outside the three nodes, -2 is below the -1
  // that marks a root, and node 0 names node 2, which comes after it.
  const std::vector<std::vector<int32_t>> refused = {{-1, 1, 1}, {-1, 0, 5}, {-1, -2, 0}, {2, -1, 0}};
  // Each list is copied because the pose record takes a pointer to non-const data.
  for (auto parents : refused) {
    kyxAvatar2Pose pose{3, nullptr, nullptr, parents.data(), nullptr};
    EXPECT_EQ(kyxAvatar2Entity_UpdatePose(id, &pose), kyxAvatar2Result_BadParameter);
  }
  // None of the refused poses was applied, not even its valid rows: C still hangs under B.
  EXPECT_EQ(model().model(0).parent(2), 1);
  std::vector<int32_t> parents = {-1, 0, 0};
  // With null transforms the update changes the hierarchy alone.
  kyxAvatar2Pose pose{3, nullptr, nullptr, parents.data(), nullptr};
  EXPECT_EQ(kyxAvatar2Entity_UpdatePose(id, &pose), kyxAvatar2Result_Success);
  EXPECT_EQ(model().model(0).parent(2), 0);
  EXPECT_EQ(kyxAvatar2Entity_UpdatePose(id, nullptr), kyxAvatar2Result_BadParameter);
}

TEST_F(PoseExportsTest, EachStatusAnswersItsResult) {
  start();
  // Statuses 3 and 5 both answer Success, so the result doesn't tell them apart.
  const struct {
    std::int32_t status;
    kyxAvatar2Result result;
  } cases[] = {{0, kyxAvatar2Result_Unknown},          {1, kyxAvatar2Result_InvalidData},
               {2, kyxAvatar2Result_DataNotAvailable}, {3, kyxAvatar2Result_Success},
               {4, kyxAvatar2Result_Pending},          {5, kyxAvatar2Result_Success}};
  for (const auto& c : cases) {
    avatar::Entity::find(id)->setStatus(c.status);
    EXPECT_EQ(kyxAvatar2Entity_GetStatus(id), c.result) << c.status;
  }
}

TEST_F(PoseExportsTest, RootsAreSetOneByOneUntilAnUnknownEntity) {
  start();
  kyxAvatar2EntityId other = 0;
  const kyxAvatar2EntityCreateInfo create{};
  ASSERT_EQ(kyxAvatar2Entity_Create(&create, &other), kyxAvatar2Result_Success);
  const kyxAvatar2Transform roots[3] = {{{1, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}},
                                        {{2, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}},
                                        {{3, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}}};
  // The unknown id stands in the middle, with a living entity on either side.
  const kyxAvatar2EntityId ids[3] = {id, 99, other};
  EXPECT_EQ(kyxAvatar2Entity_SetRoots(ids, roots, 0), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(log.contains("Required numEntities > 0"));
  EXPECT_EQ(kyxAvatar2Entity_SetRoots(nullptr, roots, 3), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(kyxAvatar2Entity_SetRoots(ids, nullptr, 3), kyxAvatar2Result_BadParameter);
  // The call stops at the unknown id and takes nothing back: the first entity keeps its new x of
  // 1, while the last, never reached, is still at 0.
  EXPECT_EQ(kyxAvatar2Entity_SetRoots(ids, roots, 3), kyxAvatar2Result_InvalidEntity);
  EXPECT_EQ(avatar::Entity::find(id)->getRootTransform().transform.translation.x, 1.0f);
  EXPECT_EQ(avatar::Entity::find(other)->getRootTransform().transform.translation.x, 0.0f);
  EXPECT_EQ(kyxAvatar2Entity_SetRoot(other, &roots[2]), kyxAvatar2Result_Success);
  EXPECT_EQ(avatar::Entity::find(other)->getRootTransform().transform.translation.x, 3.0f);
  EXPECT_EQ(kyxAvatar2Entity_SetRoot(other, nullptr), kyxAvatar2Result_BadParameter);
}

TEST_F(PoseExportsTest, NodeNamesFollowTheBufferRules) {
  start();
  char buffer[8];
  uint32_t size = 0;
  // Without any nodes the answer is NotFound whatever the id. Once a model is loaded, an unknown
  // id answers DataNotAvailable instead.
  EXPECT_EQ(kyxAvatar2Entity_GetNodeName(id, 1, buffer, sizeof buffer, &size), kyxAvatar2Result_NotFound);
  EXPECT_TRUE(log.contains("Entity model currently has no nodes"));
  load({{"Root"}, {"Hips_jnt", 0}});
  const int32_t hips = model().nodeIdAt(1);
  struct Case {
    uint32_t bufferSize;
    kyxAvatar2Result result;
    const char* expected;  // the buffer's first bytes
    std::size_t compared;
  };
  const Case cases[] = {
      {8, kyxAvatar2Result_Success, "Hips_jnt", 8},     // exactly filled: no terminator
      {7, kyxAvatar2Result_BufferTooSmall, "Hips_jn", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bufferSize);
    // Refilled for each case, so bytes left by the previous one can't pass for new output.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(kyxAvatar2Entity_GetNodeName(id, hips, buffer, c.bufferSize, &size), c.result);
    // Compared by length, as a buffer filled to its last byte holds no terminator.
    EXPECT_EQ(std::string(buffer, c.compared), c.expected);
    // The size is the full length of the name, 8 for "Hips_jnt", even when only 7 bytes fit. A
    // caller can use it to make a larger buffer.
    EXPECT_EQ(size, 8u);
  }
  EXPECT_TRUE(log.contains("Buffer size: 7 is smaller than: 8"));
  char roomy[16];
  // The size output is optional. With room to spare the name is terminated, which the string
  // comparison below relies on.
  EXPECT_EQ(kyxAvatar2Entity_GetNodeName(id, model().nodeIdAt(0), roomy, sizeof roomy, nullptr),
            kyxAvatar2Result_Success);
  EXPECT_STREQ(roomy, "Root");
  EXPECT_EQ(kyxAvatar2Entity_GetNodeName(id, 12345, roomy, sizeof roomy, &size), kyxAvatar2Result_DataNotAvailable);
  EXPECT_EQ(kyxAvatar2Entity_GetNodeName(id, hips, nullptr, 8, &size), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(kyxAvatar2Entity_GetNodeName(id, hips, roomy, 0, &size), kyxAvatar2Result_BadParameter);
}

TEST_F(PoseExportsTest, LoadedAssetTypesNeedFourBytesPerModel) {
  start();
  load({{"A"}});
  avatar::Entity::find(id)->addLoadedCollection(model_test::nodes("second", {{"B"}}), 2);
  EXPECT_EQ(kyxAvatar2Entity_GetNumLoadedAssets(id), 2u);
  int32_t types[2] = {-1, -1};
  // The size is given in bytes, not elements: two models need 2 * 4 = 8. With 7 nothing is
  // written, not even the first type, which would fit.
  EXPECT_EQ(kyxAvatar2Entity_GetLoadedAssetTypes(id, types, 7), kyxAvatar2Result_BufferTooSmall);
  EXPECT_TRUE(log.contains("Buffer size: 7 is smaller than: 8"));
  EXPECT_EQ(types[0], -1);
  EXPECT_EQ(kyxAvatar2Entity_GetLoadedAssetTypes(id, types, 8), kyxAvatar2Result_Success);
  EXPECT_EQ(types[0], kyxAvatar2LoadedAssetType_Other);
  EXPECT_EQ(types[1], kyxAvatar2LoadedAssetType_Other);
}

TEST_F(PoseExportsTest, JointTypesFindTheNodesNamedAfterTheirJoints) {
  start();
  const int32_t types[] = {1, 2, 64, -1, 3};
  // 9 is a marker; after the successful call it must be gone from all five places.
  int32_t nodes[5] = {9, 9, 9, 9, 9};
  EXPECT_EQ(kyxAvatar2Entity_QueryJointTypeNodes(id, types, 5, nodes), kyxAvatar2Result_NotFound);
  EXPECT_TRUE(log.contains("Entity model currently has no nodes"));
  load({{"Root"}, {"Hips_jnt", 0}});
  // Nodes alone aren't enough: the joint types are resolved through a hierarchy, which this model
  // doesn't bring.
  EXPECT_EQ(kyxAvatar2Entity_QueryJointTypeNodes(id, types, 5, nodes), kyxAvatar2Result_NotFound);
  EXPECT_TRUE(log.contains("Entity model has no render hierarchy"));

  auto hierarchy = animation::Hierarchy::create("rig", 1, {"Root", "Hips_jnt", "Spine"}, {}, {-1, 0, 1},
                                                std::vector<math::Transform>(3), animation::PoseSpace::Local);
  ASSERT_NE(hierarchy, nullptr);
  // Ties joint type 1 to Hips_jnt and type 2 to Spine. The other types asked for, 64, -1 and 3,
  // are tied to no joint.
  hierarchy->indexer.setRetargetJointIndex(1, 1);
  hierarchy->indexer.setRetargetJointIndex(2, 2);
  auto package = std::make_shared<asset::ItemCollection>(&model_test::assetIds(), "package");
  package->addTypedItem<asset::ModelAnimationHierarchy>(
      std::make_shared<asset::ModelAnimationHierarchy>(hierarchy, model_test::assetIds().nextAssetId()));
  // The package holds a hierarchy and no nodes, so the nodes still come from the model loaded
  // before.
  avatar::Entity::find(id)->addLoadedCollection(package, 2);

  // Success although only one of the five types leads to a node; the others are answered with 0,
  // so callers must check each entry.
  EXPECT_EQ(kyxAvatar2Entity_QueryJointTypeNodes(id, types, 5, nodes), kyxAvatar2Result_Success);
  EXPECT_EQ(nodes[0], model().nodeIdAt(1));
  // Spine exists in the hierarchy, but the model has no node of that name.
  EXPECT_EQ(nodes[1], 0);
  EXPECT_TRUE(log.contains("Unable to find nodeId for jointType 2 (Spine)"));
  EXPECT_EQ(nodes[2], 0);
  EXPECT_EQ(nodes[3], 0);
  EXPECT_EQ(nodes[4], 0);
  EXPECT_EQ(kyxAvatar2Entity_QueryJointTypeNodes(id, nullptr, 5, nodes), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(kyxAvatar2Entity_QueryJointTypeNodes(id, types, 0, nodes), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(log.contains("Required jointTypeCount"));
  EXPECT_EQ(kyxAvatar2Entity_QueryJointTypeNodes(id, types, 5, nullptr), kyxAvatar2Result_BadParameter);
}

}  // namespace

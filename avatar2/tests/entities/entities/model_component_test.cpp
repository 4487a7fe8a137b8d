/*
 * Hands item collections straight to an entity's model component and checks what it keeps.
 * Accepted collections become entries in order of delivery, and the nodes of all entries merge
 * into one table by path, which getPose reports together with a generation number. The tests cover
 * which models replace or refuse others, how meshes attach to the hips, and how poses and filter
 * flags combine across entries. The default model is registered with the entity module, not the
 * component, so tests that need it call onDefaultModelLoaded first.
 */
#include "entities/model_component.h"

#include <gtest/gtest.h>

#include "entity_fixture.h"
#include "model_fixture.h"
#include "loading/load_info.h"
#include "entities/entity_events.h"
#include "entities/loaded_asset_types.h"

namespace {

using model_test::Node;

class ModelComponentTest : public EntityFixture {
 protected:
  // entity_ must stay declared before model, which is reached through it.
  ModelComponentTest() : entity_(create(0)), model(*entity_.getComponent<entities::ModelComponent>()) {}

  std::shared_ptr<asset::ItemCollection> skeleton(const std::string& name, float x = 0.0f) {
    // A row gives name, parent row, whether it has a mesh, and x. Hips and body both hang under
    // Root, with the hips at x + 1.
    return model_test::nodes(name, {{"Root", -1, false, x}, {"Hips_jnt", 0, false, x + 1}, {"Body", 0, true}});
  }
  std::vector<std::string> collectionNames() {
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < model.modelCount(); ++i) names.push_back(model.collectionAt(i)->name());
    return names;
  }

  avatar::Entity& entity_;
  entities::ModelComponent& model;
};

// A second delivery of a doesn't add a third entry but moves a to the end: a, b becomes b, a.
TEST_F(ModelComponentTest, ACollectionDeliveredAgainReplacesItsEntry) {
  auto a = skeleton("a");
  model.onCollectionLoaded(a, 1);
  model.onCollectionLoaded(skeleton("b"), 2);
  model.onCollectionLoaded(a, 3);
  EXPECT_EQ(collectionNames(), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(model.collectionAt(2), nullptr);
}

// An empty node table and a null collection both leave the component without an entry.
TEST_F(ModelComponentTest, CollectionsWithoutNodesAreIgnored) {
  model.onCollectionLoaded(model_test::nodes("empty", {}), 1);
  model.onCollectionLoaded(nullptr, 2);
  EXPECT_EQ(model.modelCount(), 0u);
}

TEST_F(ModelComponentTest, TheDefaultModelIsRefusedOnceAnotherModelWasAccepted) {
  auto defaultModel = skeleton("default");
  entities::onDefaultModelLoaded("default_model", defaultModel, {});
  ASSERT_TRUE(entities::isDefaultModel(defaultModel));
  // Accepted, since no other model has arrived yet. The refusal below depends on "user" having
  // been accepted in between.
  model.onCollectionLoaded(defaultModel, 1);
  model.onCollectionLoaded(skeleton("user"), 2);
  // Taken out first, so that the later delivery isn't just a repeat of an entry still held.
  model.removeCollection(defaultModel);
  // The refusal shows as the state of the request, so this delivery needs one that was really
  // started; the other ids are plain literals.
  const kyxAvatar2RequestId late = startRequest();
  model.onCollectionLoaded(defaultModel, late);
  EXPECT_EQ(collectionNames(), std::vector<std::string>{"user"});
  EXPECT_EQ(requestState(late), loading::load_request::Cancelled);
}

TEST_F(ModelComponentTest, AReplacingModelTakesThePlaceOfTheModelKeptBefore) {
  // The last argument marks a model as replacing. Of such models only the latest is kept, while
  // ordinary ones like "kept" stay.
  auto first = model_test::glbModel(0, 0, 0, true);
  auto second = model_test::glbModel(1, 0, 0, true);
  model.onCollectionLoaded(first, 1);
  model.onCollectionLoaded(skeleton("kept"), 2);
  EXPECT_EQ(model.keptModel(), first);
  model.onCollectionLoaded(second, 3);
  EXPECT_EQ(model.keptModel(), second);
  EXPECT_EQ(model.modelCount(), 2u);
  // The new model takes over the role, not the position: the first entry goes, "kept" moves up to
  // index 0 and the second model is appended.
  EXPECT_EQ(model.collectionAt(0)->name(), "kept");
  EXPECT_EQ(model.collectionAt(1), second);
}

TEST_F(ModelComponentTest, ControllerModelsNeitherAttachNorTakeTheFirstModelsPlace) {
  auto controller = model_test::nodes("controller", {{"Grip"}, {"Body", 0, true}});
  controllers.models.insert(controller.get());
  auto defaultModel = skeleton("default");
  entities::onDefaultModelLoaded("default_model", defaultModel, {});
  // The controller comes before the default model on purpose. If it counted as another model, the
  // default model would be refused.
  model.onCollectionLoaded(controller, 1);
  model.onCollectionLoaded(defaultModel, 2);
  model.onCollectionLoaded(skeleton("user"), 3);
  EXPECT_EQ(collectionNames(), (std::vector<std::string>{"controller", "default", "user"}));
  // Node 1 is the controller's mesh. It has no hips to attach to, which for an ordinary model
  // would log the warning seen in the "hipless" case.
  EXPECT_EQ(model.model(0).attachIndex(1), -1);
  EXPECT_FALSE(log.contains("Could not find node named 'Hips_jnt' in model controller"));
  // The types follow the order of the entries: 1 for the controller, 0 for the default model, 2
  // for the user's model.
  EXPECT_EQ(entities::getLoadedAssetTypes(entity_), (std::vector<std::int32_t>{1, 0, 2}));
}

TEST_F(ModelComponentTest, MeshNodesAttachToTheHipsOrAWarningIsLogged) {
  model.onCollectionLoaded(skeleton("a"), 1);
  const entities::ModelEntry& entry = model.model(0);
  // Body is node 2 and Hips_jnt is node 1, so the mesh attaches to 1. Root has no mesh and gives
  // -1.
  EXPECT_EQ(entry.meshNodes(), std::vector<std::uint32_t>{2});
  EXPECT_EQ(entry.attachIndex(2), 1);
  EXPECT_EQ(entry.attachIndex(0), -1);
  model.onCollectionLoaded(model_test::nodes("hipless", {{"Root"}, {"Body", 0, true}}), 2);
  EXPECT_EQ(model.model(1).attachIndex(1), -1);
  EXPECT_TRUE(log.contains("Could not find node named 'Hips_jnt' in model hipless"));
}

TEST_F(ModelComponentTest, SharedPathsShareTheirNodeIdAndRow) {
  std::uint32_t generation = 0;
  kyxAvatar2Pose pose{};
  model.getPose(pose, &generation);
  // Generation 1 belongs to the empty table an entity starts with, so the first model brings it to
  // 2.
  EXPECT_EQ(generation, 1u);
  EXPECT_EQ(pose.nodeCount, 0u);
  EXPECT_EQ(pose.localTransforms, nullptr);

  model.onCollectionLoaded(skeleton("a"), 1);
  model.getPose(pose, &generation);
  EXPECT_EQ(generation, 2u);
  ASSERT_EQ(pose.nodeCount, 3u);
  // Copied out, so the old ids are still there to compare after pose has been filled again.
  const std::vector<std::int32_t> ids(pose.nodeIds, pose.nodeIds + 3);

  // Only known paths: the table and the generation stay, the newer model's values win.
  model.onCollectionLoaded(skeleton("b", 10.0f), 2);
  model.getPose(pose, &generation);
  EXPECT_EQ(generation, 2u);
  ASSERT_EQ(pose.nodeCount, 3u);
  EXPECT_EQ(std::vector<std::int32_t>(pose.nodeIds, pose.nodeIds + 3), ids);
  // Model b puts Root at 10 and the hips at 11, where a had 0 and 1.
  EXPECT_EQ(pose.localTransforms[0].position.x, 10.0f);
  EXPECT_EQ(pose.localTransforms[1].position.x, 11.0f);
  EXPECT_EQ(std::vector<std::int32_t>(pose.parents, pose.parents + 3), (std::vector<std::int32_t>{-1, 0, 0}));
  // The entity was created with no features; object-space transforms are expected in the test with
  // rendering features below.
  EXPECT_EQ(pose.objectTransforms, nullptr);

  // A new path adds a row and changes the generation.
  model.onCollectionLoaded(model_test::nodes("c", {{"Root"}, {"Head", 0}}), 3);
  // Root is shared and only Head is new, so three rows become four and generation 2 becomes 3.
  model.getPose(pose, &generation);
  EXPECT_EQ(generation, 3u);
  EXPECT_EQ(pose.nodeCount, 4u);
  EXPECT_STREQ(model.findNodeName(pose.nodeIds[3])->c_str(), "Head");
}

TEST_F(ModelComponentTest, RemovingTheLastModelEmptiesTheTable) {
  auto a = skeleton("a");
  model.onCollectionLoaded(a, 1);
  EXPECT_TRUE(model.removeCollection(a));
  EXPECT_FALSE(model.removeCollection(a));
  kyxAvatar2Pose pose{};
  std::uint32_t generation = 0;
  model.getPose(pose, &generation);
  EXPECT_EQ(pose.nodeCount, 0u);
  EXPECT_EQ(pose.parents, nullptr);
  // 1 for the empty start, 2 after the load, 3 after the removal: emptying the table counts as a
  // change as well.
  EXPECT_EQ(generation, 3u);
  EXPECT_FALSE(model.hasNodes());
}

TEST_F(ModelComponentTest, NodeLookupsAnswerNothingOutsideTheTable) {
  model.onCollectionLoaded(skeleton("a"), 1);
  // nodeIdAt takes a row of the merged table, here 0 to 2, and answers 0 for a row outside it. 0
  // is therefore no node's id, and findNodeName gives null for it.
  EXPECT_NE(model.nodeIdAt(2), 0);
  EXPECT_EQ(model.nodeIdAt(3), 0);
  EXPECT_EQ(model.nodeIdAt(-1), 0);
  EXPECT_EQ(model.findNodeName(0), nullptr);
  EXPECT_EQ(model.findNodeName(model.nodeIdAt(1))->size(), 8u);
  EXPECT_EQ(model.mergedNames(), (std::vector<std::string>{"Root", "Hips_jnt", "Body"}));
}

TEST_F(ModelComponentTest, NodesAreEnabledOnlyWithTheirAncestors) {
  model.onCollectionLoaded(model_test::nodes("chain", {{"A"}, {"B", 0}, {"C", 1}}), 1);
  entities::ModelEntry& entry = model.model(0);
  // Only B is switched off. C, its child, was never touched but reads as disabled because of B,
  // while A above it stays enabled. Indices outside the table read as disabled.
  entry.setNodeEnabled(1, false);
  EXPECT_TRUE(entry.isNodeEnabled(0));
  EXPECT_FALSE(entry.isNodeEnabled(2));
  EXPECT_FALSE(entry.isNodeEnabled(3));
  EXPECT_FALSE(entry.isNodeEnabled(-1));
}

TEST_F(ModelComponentTest, UpdatePoseWritesOnlyEachModelsOwnNodes) {
  model.onCollectionLoaded(model_test::nodes("two", {{"A"}, {"B", 0}}), 1);
  model.onCollectionLoaded(skeleton("three"), 2);
  const kyxAvatar2Transform moved{{5, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};
  const std::vector<kyxAvatar2Transform> transforms(3, moved);
  std::vector<std::int32_t> parents = {-1, -1, 1};
  // Each model reads the pose by its own node index: the two-node model takes rows 0 and 1, the
  // three-node model all three. Parent row 2 therefore reaches only the second model.
  model.updatePose({3, const_cast<kyxAvatar2Transform*>(transforms.data()), nullptr, parents.data(), nullptr});
  EXPECT_EQ(model.model(0).localTransform(1).position.x, 5.0f);
  EXPECT_EQ(model.model(0).parent(1), -1);
  EXPECT_EQ(model.model(1).parent(2), 1);
  parents = {-1, 0, 0};
  // A count of 2 leaves node 2 with its parent 1, and null transforms leave the positions at 5.
  model.updatePose({2, nullptr, nullptr, parents.data(), nullptr});
  EXPECT_EQ(model.model(1).parent(1), 0);
  EXPECT_EQ(model.model(1).parent(2), 1);
  EXPECT_EQ(model.model(1).localTransform(0).position.x, 5.0f);
}

TEST_F(ModelComponentTest, AvailableFlagsAreTheUnionOfTheMeshes) {
  auto first = model_test::glbModel(1, 2, 0);
  auto second = model_test::glbModel(3, 0, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  model.onCollectionLoaded(first, 1);
  model.onCollectionLoaded(second, 2);
  // A model at level n sets bit n: levels 1 and 3 give 0b1010, manifestations 2 and 0 give 0b101,
  // views 0 and 1 give 0b11. Removing the first model leaves only bit 3.
  EXPECT_EQ(model.availableLodFlags(), 0b1010u);
  EXPECT_EQ(model.availableManifestationFlags(), 0b101u);
  EXPECT_EQ(model.availableViewFlags(), 0b11u);
  model.removeCollection(first);
  EXPECT_EQ(model.availableLodFlags(), 0b1000u);
}

TEST_F(ModelComponentTest, RenderedEntitiesHandOutObjectSpaceTransforms) {
  avatar::Entity& rendered =
      create(kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Rendering_SkinningMatrices);
  auto glb = model_test::glbModel(0, 0, 0);
  // The model is marked ready and the render facet updated once before the pose is read.
  glb->setReadyToRender();
  rendered.addLoadedCollection(glb, 1);
  render_.update(0.0f);
  kyxAvatar2Pose pose{};
  std::uint32_t generation = 0;
  rendered.getComponent<entities::ModelComponent>()->getPose(pose, &generation);
  ASSERT_EQ(pose.nodeCount, 3u);
  ASSERT_NE(pose.objectTransforms, nullptr);
  // No node in this model is rotated, so the orientation is the identity, with w = 1.
  EXPECT_EQ(pose.objectTransforms[1].orientation.w, 1.0f);
}

TEST_F(ModelComponentTest, TheDefaultModelShowsAtEveryLevelOfDetail) {
  std::vector<std::string> announced;
  // The handler captures announced by reference, so it is unsubscribed before the test ends.
  auto loaded = entities::moduleEvents().onDefaultAvatarLoaded.subscribeFunction<entities::events::AvatarLoadInfo>(
      [&](events::EventId, const entities::events::AvatarLoadInfo& info) {
        announced.push_back(info.name + " " + std::to_string(info.loadFlags[1]));
      });
  loaded.subscribe();
  loading::LoadInfo load;
  load.defaultModel = 1;
  entities::onDefaultModelLoaded("default_model", model_test::defaultGlbModel(1), load);
  model.onCollectionLoaded(entities::getDefaultModel(), 1);
  // The mesh is written for level 1, which by itself would give 0b10. As the default model it gets
  // 31, or 0b11111, the bits of levels 0 to 4.
  EXPECT_EQ(model.availableLodFlags(), 31u);
  entities::onDefaultModelLoaded("default_model", nullptr, load);
  EXPECT_TRUE(log.contains("Failed to load asset: default_model"));
  // The second entry comes from the null model: a failed default load is logged and still
  // announced.
  EXPECT_EQ(announced, (std::vector<std::string>{"default_model 1", "default_model 1"}));
  loaded.unsubscribe();
}

}  // namespace

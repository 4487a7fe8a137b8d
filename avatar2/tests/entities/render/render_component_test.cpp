/*
 * Tests the render component from the model and pose it reads to the states, skinning matrices and
 * morph weights it hands to the host. A test usually sets the client axes, creates an entity,
 * loads a generated skinned avatar, bends its pose, updates the component and compares the results
 * with values computed separately. Some tests use the entity's own component; others build a
 * second one on a local Render, to choose the anchor option or drive the update themselves. The
 * client axes are shared state, so they are set before loading and put back after each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

// The entity headers come before the glTF headers (see the render component's sources).
#include "entity_fixture.h"

#include "assets/gltf/gltf_mesh_item.h"
#include "assets/gltf/gltf_mesh_primitive_item.h"
#include "animation/pose.h"
#include "core/math/client_space.h"
#include "entities/animation_output_data_component.h"
#include "entities/model_component.h"
#include "entities/model_entry.h"
#include "entities/render/render_component.h"
#include "entities/render/render_math.h"
#include "skinned_avatar.h"

namespace {

using avatar::render::RenderErrorKind;
using ::testing::ElementsAre;

constexpr std::uint32_t kRendering = kyxAvatar2EntityFeature_Rendering_Prims;
// The skinning flag is added to the primitives flag; a test with kRendering alone shows what is
// left out without it.
constexpr std::uint32_t kSkinning = kRendering | kyxAvatar2EntityFeature_Rendering_SkinningMatrices;
constexpr float kTolerance = 1e-4f;

// Composes translation, rotation and scale in that order, so a vertex is scaled first and moved
// last. The quaternion constructor takes w first, unlike the host's struct, which lists x, y, z,
// w.
glm::mat4 hostMatrix(const kyxAvatar2Transform& t) {
  return glm::translate(glm::mat4(1.0f), glm::vec3(t.position.x, t.position.y, t.position.z)) *
         glm::mat4_cast(glm::quat(t.orientation.w, t.orientation.x, t.orientation.y, t.orientation.z)) *
         glm::scale(glm::mat4(1.0f), glm::vec3(t.scale.x, t.scale.y, t.scale.z));
}

class RenderComponents : public EntityFixture {
 protected:
  // The axes outlive a test, so they go back to right x, up y, forward -z; otherwise the next test
  // would load and compare in whatever axes the last one chose.
  void TearDown() override { math::client_space::setAxes({1, 0, 0}, {0, 1, 0}, {0, 0, -1}); }

  // The default view mask shows view 0 only, which leaves out the hat. Tests that want the hat's
  // primitive pass 0x3.
  avatar::Entity& createAvatar(std::uint32_t features, std::uint32_t viewFlags = 0x1) {
    kyxAvatar2EntityCreateInfo info{};
    info.features = features;
    info.lodFlags = 0x1F;
    info.manifestationFlags = 0x1F;
    info.viewFlags = viewFlags;
    return create(info);
  }
  // Loads the avatar and poses its skeleton: every joint bent by angle, the blink channel at blink.
  void load(avatar::Entity& entity, float angle = 0.3f, float blink = 0.7f) {
    entity.addLoadedCollection(render_test::loadAvatar(avatar, assetIds), 0);
    animation::Pose& pose = entity.getComponent<entities::AnimationOutputDataComponent>()->pose;
    // Assigning a new pose bypasses the component, so it is told below that the hierarchy changed.
    // The joint transforms and float values are filled in first, since the fresh pose does not
    // hold the test's values yet.
    pose = animation::Pose(avatar.skeleton);
    pose.jointTransforms = render_test::bentPose(avatar, angle);
    pose.floatValues = {blink};
    if (auto* component = entity.getComponent<avatar::render::Component>()) component->onHierarchyChanged();
  }
  static avatar::render::Component& renderOf(avatar::Entity& entity) {
    return *entity.getComponent<avatar::render::Component>();
  }
  static entities::ModelComponent& modelOf(avatar::Entity& entity) {
    return *entity.getComponent<entities::ModelComponent>();
  }
  // Copies the states in index order as they are now. Tests call it again after each update,
  // because the count and the contents can change.
  std::vector<kyxAvatar2PrimitiveRenderState> states(const avatar::render::Component& component) {
    std::vector<kyxAvatar2PrimitiveRenderState> out(component.getPrimitiveRenderStateCount());
    for (std::uint32_t i = 0; i < out.size(); ++i) EXPECT_TRUE(component.getPrimitiveRenderStateByIndex(i, out[i]));
    return out;
  }
  // Returns primitive p of the first mesh item in the first collection, which is the body. p must
  // be below that mesh's primitive count, as nothing here checks it.
  std::shared_ptr<asset::GltfMeshPrimitiveItem> bodyPrimitive(avatar::Entity& entity, std::uint32_t p) {
    const auto& mesh = static_cast<const asset::MeshItem&>(
        *modelOf(entity).collectionAt(0)->getItem(typeid(asset::MeshItem), 0));
    return std::static_pointer_cast<asset::GltfMeshPrimitiveItem>(mesh.primitives()[p]);
  }

  asset::AssetIdCounter assetIds;
  // Six joints and three body primitives; with Armature, Body and Hat the model has nine nodes.
  render_test::SkinnedAvatar avatar = render_test::makeSkinnedAvatar(6, 3);
};

TEST_F(RenderComponents, EntityWithoutModelsHasAnEmptyValidState) {
  auto& component = renderOf(createAvatar(kSkinning));
  ASSERT_TRUE(component.renderStateValid());
  const kyxAvatar2RenderState& state = component.renderState();
  EXPECT_EQ(state.primitiveCount, 0u);
  // Versions start at 1 even with empty lists, so the first real rebuild is seen as 2.
  EXPECT_EQ(state.allNodesVersion, 1u);
  EXPECT_EQ(state.visibleNodesVersion, 1u);
  EXPECT_EQ(state.allNodeCount + state.visibleNodeCount, 0u);
  EXPECT_EQ(state.rootTransform.orientation.w, 1.0f);
}

TEST_F(RenderComponents, ComponentOfAnInactiveEntityWaitsForItsFirstActiveUpdate) {
  avatar::Entity& entity = createAvatar(kSkinning);
  entity.setActive(false);
  // The provider, the service and the component are declared in this order because they are
  // destroyed in reverse, so the component goes before the service it was given.
  avatar::id::AvatarIdProvider ids;
  avatar::render::Render render(false, ids);
  avatar::render::Component component(entity, kSkinning, render);
  // The component was built while the entity was inactive, and this update passes it over, so
  // there is still no valid state. The same call after activation produces one.
  render.update(0.0f);
  EXPECT_FALSE(component.renderStateValid());
  entity.setActive(true);
  render.update(0.0f);
  EXPECT_TRUE(component.renderStateValid());
}

TEST_F(RenderComponents, VisibleMeshesGetPrimitiveStatesAndVersions) {
  avatar::Entity& entity = createAvatar(kSkinning);
  load(entity);
  auto& component = renderOf(entity);
  component.update();
  // Held by reference: the checks after the later updates read the new contents through this same
  // name.
  const kyxAvatar2RenderState& state = component.renderState();
  EXPECT_EQ(state.allNodesVersion, 2u);
  EXPECT_EQ(state.visibleNodesVersion, 2u);
  ASSERT_EQ(state.allNodeCount, 2u);  // Body and Hat
  EXPECT_LT(state.allNodeIds[0], state.allNodeIds[1]);
  ASSERT_EQ(state.visibleNodeCount, 1u);  // the hat is seen in view 1 only
  EXPECT_EQ(state.primitiveCount, avatar.primitiveCount);
  const auto primitives = states(component);
  for (std::uint32_t p = 0; p < primitives.size(); ++p) {
    EXPECT_EQ(primitives[p].primitiveId, bodyPrimitive(entity, p)->assetId());
    EXPECT_EQ(primitives[p].meshNodeId, state.visibleNodeIds[0]);
    // The count covers the whole model, not just the skin: 6 joints plus Armature, Body and Hat
    // make 9.
    EXPECT_EQ(primitives[p].nodeCount, avatar.jointCount + 3);
    EXPECT_EQ(primitives[p].nodeParents[render_test::bodyNode(avatar)], render_test::kArmatureNode);
    EXPECT_NE(primitives[p].nodeWorldTransforms, nullptr);
  }
  EXPECT_EQ(primitives[0].morphTargetCount, 2u);

  // Showing view 1 too changes only the visible list; ids stay with their pairs.
  modelOf(entity).setViewFlags(0x3);
  component.update();
  EXPECT_EQ(state.allNodesVersion, 2u);
  EXPECT_EQ(state.visibleNodesVersion, 3u);
  // The hat brings one primitive of its own, so 3 becomes 4 once view 1 is shown.
  EXPECT_EQ(state.primitiveCount, avatar.primitiveCount + 1);
  const auto rebuilt = states(component);
  for (std::uint32_t p = 0; p < primitives.size(); ++p) EXPECT_EQ(rebuilt[p].id, primitives[p].id);
  // The hat's primitive had no id before, so it takes a fresh one above those already given out,
  // while the body's keep theirs.
  EXPECT_GT(rebuilt.back().id, primitives.back().id);

  // Disabling the top node hides every mesh below it.
  modelOf(entity).model(0).setNodeEnabled(render_test::kArmatureNode, false);
  component.update();
  EXPECT_EQ(state.visibleNodeCount, 0u);
  EXPECT_EQ(state.primitiveCount, 0u);
  // The list of all nodes ignores the enabled flag, so Body and Hat stay in it while neither is
  // visible.
  EXPECT_EQ(state.allNodeCount, 2u);
}

TEST_F(RenderComponents, IndexedCopiesStopAtTheFirstIndexOutOfRange) {
  avatar::Entity& entity = createAvatar(kSkinning);
  load(entity);
  auto& component = renderOf(entity);
  component.update();
  // With three primitives the valid indices are 0 to 2, so the second one, 3, is the first out of
  // range.
  const std::uint32_t indices[] = {0, avatar.primitiveCount};
  kyxAvatar2PrimitiveRenderState out[2]{};
  const auto result = component.getPrimitiveRenderStatesByIndex(indices, out);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, RenderErrorKind::IndexOutOfRange);
  // Entries before the bad index are already copied when the error is returned, and the rest of
  // the output is left untouched: the zero id comes from the initializer.
  EXPECT_EQ(out[0].id, states(component)[0].id);
  EXPECT_EQ(out[1].id, 0u);
}

// The skinned bind-pose vertices, placed where the host draws the primitive, land
// where the skeleton's own transforms put them, in the client's axes.
TEST_F(RenderComponents, SkinningMatricesMoveBindVerticesWithTheSkeleton) {
  struct Axes {
    kyxAvatar2Vector3f right, up, forward;
  };
  // Turned 45 degrees about y, as sin(22.5°) is 0.3826834 and cos(22.5°) is 0.9238795. Position,
  // turn and scale all differ from the identity, so leaving out the root or applying it in the
  // wrong order moves the vertices visibly.
  const kyxAvatar2Transform root{{1, 2, 3}, {0, 0.3826834f, 0, 0.9238795f}, {2, 2, 2}};
  // The second set is a cyclic permutation (right is y, up is z, forward is x), so a missing
  // conversion swaps whole coordinates instead of flipping a sign.
  for (const Axes& axes : {Axes{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, Axes{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}) {
    for (const bool anchors : {false, true}) {
      SCOPED_TRACE(testing::Message() << "right " << axes.right.x << axes.right.y << " anchors " << anchors);
      // Set before the entity loads, so that loading, the update and the matrix read below all
      // work in the same axes.
      math::client_space::setAxes(axes.right, axes.up, axes.forward);
      const glm::mat4 toClient = math::client_space::getMatrix();
      avatar::Entity& entity = createAvatar(kSkinning);
      load(entity);
      modelOf(entity).setRoot(root);
      avatar::id::AvatarIdProvider ids;
      avatar::render::Render render(anchors, ids);
      // A second component on the entity, because the anchor option belongs to the Render service
      // and both settings are tried here. Anchors change how the work is split between world
      // transform and skinning matrices, but their product must stay the same.
      avatar::render::Component component(entity, kSkinning, render);
      render.update(0.0f);
      const animation::Pose& pose = entity.getComponent<entities::AnimationOutputDataComponent>()->pose;
      const auto primitives = states(component);
      for (std::uint32_t p = 0; p < avatar.primitiveCount; ++p) {
        std::vector<glm::mat4> matrices(avatar.jointCount);
        // The size is in bytes: a matrix is 16 floats of 4 bytes, hence 64 for each joint.
        ASSERT_TRUE(component.getSkinTransforms(primitives[p].id, matrices.data(), 64 * avatar.jointCount, false));
        // Four vertices of three floats for each primitive, read back from the buffer the host
        // would draw.
        std::vector<float> positions(12);
        ASSERT_TRUE(bodyPrimitive(entity, p)->vertexBuffer()->copyPositions(positions.data(), 12).isOk());
        for (std::uint32_t k = 0; k < 4; ++k) {
          const std::uint32_t joint = render_test::vertexJoint(avatar, p, k);
          const auto bind = render_test::bindVertex(p, k);
          const glm::vec4 bindVertex(bind[0], bind[1], bind[2], 1.0f);
          const math::Transform characterSpace = animation::computeCharacterSpaceTransform(pose, joint);
          const glm::mat4 jointMatrix =
              glm::translate(glm::mat4(1.0f), glm::vec3(characterSpace.translation)) * glm::mat4_cast(characterSpace.rotation);
          // In the bind pose joint j stands 0.1 * (j + 1) up the y axis, so the inverse moves down
          // by that much: joint 2 stands at 0.3 and its inverse moves by -0.3.
          const glm::mat4 inverseBind =
              glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -0.1f * static_cast<float>(joint + 1), 0.0f));
          // Everything is composed in the runtime's axes and converted once at the end, whereas
          // the drawn vertex below starts from client-space positions. The two paths agree only if
          // the matrices and the world transform were converted consistently.
          const glm::vec4 expected = toClient * hostMatrix(root) * jointMatrix * inverseBind * bindVertex;
          const glm::vec4 clientVertex(positions[3 * k], positions[3 * k + 1], positions[3 * k + 2], 1.0f);
          const glm::vec4 drawn = hostMatrix(primitives[p].worldTransform) * matrices[joint] * clientVertex;
          for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(drawn[axis], expected[axis], kTolerance) << p << " " << k;
        }
      }
      // The entity goes before the next round sets other axes, so no avatar loaded in the old ones
      // is left behind.
      entity.destroy();
    }
  }
}

// Without a skeleton every node composes from the file: in the bind pose each skinning
// matrix is the identity, in the client's axes as in the runtime's, whether the file
// gives its nodes as translations or as matrices.
TEST_F(RenderComponents, BindPoseFromTheFileSkinsToTheIdentityInAnyAxes) {
  for (const bool asMatrices : {false, true}) {
    // One primitive is enough here, as the skinning matrices depend on the joints and the skin.
    const render_test::SkinnedAvatar file = render_test::makeSkinnedAvatar(avatar.jointCount, 1, {.jointsAsMatrices = asMatrices});
    for (const kyxAvatar2Vector3f right : {kyxAvatar2Vector3f{1, 0, 0}, kyxAvatar2Vector3f{0, 1, 0}}) {
      // The right axis alone tells the two sets apart, and the up and forward axes are picked to
      // match it.
      const bool permuted = right.y == 1.0f;
      SCOPED_TRACE(testing::Message() << "permuted " << permuted << " matrices " << asMatrices);
      math::client_space::setAxes(right, permuted ? kyxAvatar2Vector3f{0, 0, 1} : kyxAvatar2Vector3f{0, 1, 0},
                                  permuted ? kyxAvatar2Vector3f{1, 0, 0} : kyxAvatar2Vector3f{0, 0, -1});
      avatar::Entity& entity = createAvatar(kSkinning);
      entity.addLoadedCollection(render_test::loadAvatar(file, assetIds), 0);
      auto& component = renderOf(entity);
      // No pose or skeleton was given to this entity, so the update has only the file's node
      // transforms to work from.
      component.update();
      std::vector<glm::mat4> matrices(file.jointCount);
      ASSERT_TRUE(component.getSkinTransforms(states(component)[0].id, matrices.data(), 64 * file.jointCount, false));
      // glm indexes the column first, then the row. A column equal to its row is the diagonal and
      // holds 1; the rest, translation included, holds 0.
      for (const glm::mat4& matrix : matrices)
        for (int c = 0; c < 4; ++c)
          for (int r = 0; r < 4; ++r) EXPECT_NEAR(matrix[c][r], c == r ? 1.0f : 0.0f, kTolerance);
      entity.destroy();
    }
  }
}

// Two mesh nodes share one skin but are drawn at different anchors: each gets
// matrices relative to its own anchor. In the file's bind pose each joint matrix times
// its inverse bind matrix is the identity, so what is left is the anchor's inverse.
TEST_F(RenderComponents, ASharedSkinIsComputedForEachAnchor) {
  const render_test::SkinnedAvatar file = render_test::makeSkinnedAvatar(avatar.jointCount, 1, {.secondBody = true});
  avatar::Entity& entity = createAvatar(kSkinning);
  entity.addLoadedCollection(render_test::loadAvatar(file, assetIds), 0);
  entities::ModelEntry& model = modelOf(entity).model(0);
  // Body is anchored at joint 1 and Body2 at joint 3. The heights must differ, or matrices
  // computed once and reused for both nodes would pass.
  const std::array<std::int32_t, 2> anchorJoints = {1, 3};
  model.setAttachIndex(static_cast<std::uint32_t>(render_test::bodyNode(file)), render_test::jointNode(anchorJoints[0]));
  model.setAttachIndex(static_cast<std::uint32_t>(render_test::secondBodyNode(file)),
                       render_test::jointNode(anchorJoints[1]));
  avatar::id::AvatarIdProvider ids;
  // Anchors are turned on here, since the attach indices set above are meant to choose where each
  // mesh node is drawn.
  avatar::render::Render render(true, ids);
  avatar::render::Component component(entity, kSkinning, render);
  render.update(0.0f);
  const auto primitives = states(component);
  ASSERT_EQ(primitives.size(), 2u);  // Body and Body2; the Hat is not in view 0
  for (std::size_t i = 0; i < 2; ++i) {
    std::vector<glm::mat4> matrices(file.jointCount);
    ASSERT_TRUE(component.getSkinTransforms(primitives[i].id, matrices.data(), 64 * file.jointCount, false));
    // Joint 1 rests at 0.2 and joint 3 at 0.4, so the first primitive's matrices move down by 0.2
    // and the second's by 0.4. Column 3, row 1 is the y translation.
    const float anchorHeight = 0.1f * static_cast<float>(anchorJoints[i] + 1);
    EXPECT_NEAR(matrices[0][3][1], -anchorHeight, kTolerance) << i;
    // A diagonal of 1 shows that the anchor's inverse brings in neither turn nor scale.
    EXPECT_NEAR(matrices[0][1][1], 1.0f, kTolerance) << i;
  }
  entity.destroy();
}

TEST_F(RenderComponents, MorphWeightsFollowTheirFloatChannels) {
  // Both views are shown so that the hat, which has neither morph targets nor a skin, has a render
  // state to ask about.
  avatar::Entity& entity = createAvatar(kSkinning, 0x3);
  load(entity, 0.0f, 0.7f);
  auto& component = renderOf(entity);
  component.update();
  const auto primitives = states(component);
  // Neither start value can be a result of this pose, so a weight that is never written shows up.
  float weights[2] = {-1, -1};
  ASSERT_TRUE(component.getMorphTargetWeights(primitives[0].id, weights, sizeof weights));
  // A target without a channel is written as 0 rather than skipped, so the host gets a value for
  // each target.
  EXPECT_THAT(weights, ElementsAre(0.7f, 0.0f));  // "smile" has no channel

  struct Case {
    std::uint32_t id;
    std::uint32_t bytes;
    RenderErrorKind kind;
  };
  const std::uint32_t hat = primitives.back().id;
  EXPECT_EQ(primitives.back().morphTargetCount, 0u);
  // Two targets need 8 bytes, so 4 are too few; 9999 is no id handed out here; the hat's buffer
  // would be large enough, but it has no targets.
  for (const Case& c : {Case{primitives[0].id, 4, RenderErrorKind::BufferTooSmall}, Case{9999, 8, RenderErrorKind::RenderStateNotFound},
                        Case{hat, 8, RenderErrorKind::NoMorphTargets}}) {
    const auto result = component.getMorphTargetWeights(c.id, weights, c.bytes);
    ASSERT_FALSE(result) << c.id;
    EXPECT_EQ(result.error().kind, c.kind);
    if (c.kind == RenderErrorKind::BufferTooSmall) {
      // The error reports the size to retry with: two weights of 4 bytes.
      EXPECT_EQ(result.error().needed, 8u);
    }
  }
  glm::mat4 matrix;
  const auto unskinned = component.getSkinTransforms(hat, &matrix, sizeof matrix, false);
  ASSERT_FALSE(unskinned);
  EXPECT_EQ(unskinned.error().kind, RenderErrorKind::NoSkin);
}

// The lists each primitive writes are written again every frame: the morph weights take
// the channels' new values, a new skeleton's channel order, and the skinning matrices a
// new anchor.
TEST_F(RenderComponents, PrimitiveListsFollowEachFrame) {
  avatar::Entity& entity = createAvatar(kSkinning);
  // The skeleton is left unbent, so the skinning matrices contain nothing but the anchor's inverse
  // and its height can be read off directly.
  load(entity, 0.0f, 0.7f);
  avatar::id::AvatarIdProvider ids;
  avatar::render::Render render(true, ids);
  avatar::render::Component component(entity, kSkinning, render);
  animation::Pose& pose = entity.getComponent<entities::AnimationOutputDataComponent>()->pose;
  entities::ModelEntry& model = modelOf(entity).model(0);
  // Fetches the state anew on each call and returns the first target's weight, the one that
  // follows the blink channel.
  const auto weightsNow = [&] {
    std::array<float, 2> weights{-1.0f, -1.0f};
    EXPECT_TRUE(component.getMorphTargetWeights(states(component)[0].id, weights.data(), sizeof weights));
    return weights[0];
  };
  // The matrix moves down by the anchor's height, so the sign is turned to give the height itself:
  // a y translation of -0.4 gives 0.4, which is joint 3.
  const auto anchorHeightNow = [&] {
    std::vector<glm::mat4> matrices(avatar.jointCount);
    EXPECT_TRUE(component.getSkinTransforms(states(component)[0].id, matrices.data(),
                                            static_cast<std::uint32_t>(sizeof(glm::mat4) * matrices.size()), false));
    return -matrices[0][3][1];
  };
  struct Frame {
    std::vector<std::string> floatNames;  // empty: the skeleton stays
    std::vector<float> floats;
    std::int32_t anchorJoint;
    float weight;
  };
  // The frames change one thing at a time: the weight, then the anchor, then the channel order. In
  // the fourth, blink moves from index 0 to 1, so a stale map would read 0.9 instead of 0.6. The
  // fifth keeps that skeleton, so the new order must last.
  const Frame frames[] = {
      {{}, {0.7f}, 1, 0.7f},
      {{}, {0.2f}, 1, 0.2f},
      {{}, {0.4f}, 3, 0.4f},
      {{"other", "anim_blink"}, {0.9f, 0.6f}, 3, 0.6f},
      {{}, {0.9f, 0.1f}, 2, 0.1f},
  };
  std::shared_ptr<animation::Hierarchy> skeleton = avatar.skeleton;  // the pose holds it weakly
  for (std::size_t f = 0; f < std::size(frames); ++f) {
    const Frame& frame = frames[f];
    if (!frame.floatNames.empty()) {
      // Joint names, parents and default transforms are taken over from the current skeleton, so
      // only the float channels differ and a change in the weights can come from nothing else.
      skeleton = animation::Hierarchy::create("again", 1, skeleton->indexer.jointNames, frame.floatNames,
                                              skeleton->parents, skeleton->defaultPose->jointTransforms,
                                              animation::PoseSpace::Local);
      // The new pose is bound to the new skeleton, so its joint transforms are set again before
      // the component is told to rebuild its maps.
      pose = animation::Pose(skeleton);
      pose.jointTransforms = render_test::bentPose(avatar, 0.0f);
      component.onHierarchyChanged();
    }
    pose.floatValues = frame.floats;
    // Set on each frame before the update, which reads the attach index to place the mesh and to
    // make its matrices relative to that joint.
    model.setAttachIndex(static_cast<std::uint32_t>(render_test::bodyNode(avatar)),
                         render_test::jointNode(static_cast<std::uint32_t>(frame.anchorJoint)));
    component.update();
    // Compared exactly, because the weight is the channel's value handed on without arithmetic.
    EXPECT_EQ(weightsNow(), frame.weight) << "frame " << f;
    EXPECT_NEAR(anchorHeightNow(), 0.1f * static_cast<float>(frame.anchorJoint + 1), kTolerance) << "frame " << f;
  }
  entity.destroy();
}

TEST_F(RenderComponents, WithoutSkinningMatricesPrimitivesStayAtTheIdentity) {
  // Only the primitives feature is asked for. The avatar is still loaded with a bent pose, so the
  // identities below show that the pose was not used.
  avatar::Entity& entity = createAvatar(kRendering);
  load(entity);
  auto& component = renderOf(entity);
  component.update();
  const auto primitive = states(component)[0];
  EXPECT_EQ(primitive.nodeWorldTransforms, nullptr);
  EXPECT_EQ(primitive.instanceTransform.orientation.w, 1.0f);
  EXPECT_EQ(primitive.instanceTransform.scale.y, 1.0f);
  EXPECT_EQ(primitive.worldTransform.position.x, 0.0f);
  // The file's transform, not the pose's: nothing follows the skeleton.
  EXPECT_FLOAT_EQ(primitive.nodeLocalTransforms[render_test::jointNode(1)].orientation.w, 1.0f);
  // One matrix for each of the six joints, so the call fails for want of skinning and not because
  // the buffer is small.
  glm::mat4 matrices[6];
  const auto result = component.getSkinTransforms(primitive.id, matrices, sizeof matrices, false);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, RenderErrorKind::NoSkin);
  EXPECT_EQ(component.getNodeWorldTransforms(modelOf(entity).model(0)).transforms, nullptr);
}

TEST_F(RenderComponents, NodesFollowTheSkeletonAndANewSkeletonRemapsThem) {
  avatar::Entity& entity = createAvatar(kSkinning);
  load(entity, 0.5f);
  auto& component = renderOf(entity);
  component.update();
  const auto world = component.getNodeWorldTransforms(modelOf(entity).model(0));
  ASSERT_EQ(world.count, avatar.jointCount + 3);
  // A rotation by an angle has the sine of half the angle in its quaternion: a bend of 0.5 gives
  // sin(0.25), about 0.247.
  const float turned = std::sin(0.25f);  // half of the bend, as a quaternion component
  EXPECT_NEAR(states(component)[0].nodeLocalTransforms[render_test::jointNode(2)].orientation.z, turned, kTolerance);
  // A skeleton whose joints are named otherwise moves no node: each keeps the transform
  // the last frame wrote into the model.
  animation::Pose& pose = entity.getComponent<entities::AnimationOutputDataComponent>()->pose;
  // Taken only for its parent list, which has the same six-joint chain as the loaded avatar.
  const auto other = render_test::makeSkinnedAvatar(6, 1).skeleton;
  // The default transforms are identities, so matching joints by index instead of by name would
  // reset the nodes and bring the z component below to 0. The local pointer also keeps the
  // skeleton alive, as the pose holds it weakly.
  auto renamed = animation::Hierarchy::create("other", 1, {"a", "b", "c", "d", "e", "f"}, {}, other->parents,
                                              std::vector<math::Transform>(6, math::Transform::identity()),
                                              animation::PoseSpace::Local);
  pose = animation::Pose(renamed);
  component.onHierarchyChanged();
  component.update();
  EXPECT_NEAR(states(component)[0].nodeLocalTransforms[render_test::jointNode(2)].orientation.z, turned, kTolerance);
  const auto remapped = component.getNodeWorldTransforms(modelOf(entity).model(0));  // the pose was rebuilt
  ASSERT_EQ(remapped.count, avatar.jointCount + 3);
  // Joint 2 carries its own bend and those of joints 0 and 1: 3 * 0.5 is 1.5, and half of that is
  // 0.75. The world transforms therefore still compose from the values kept in the model.
  EXPECT_NEAR(remapped.transforms[render_test::jointNode(2)].orientation.z, std::sin(0.75f), kTolerance);  // three bends
}

void expectSameTransform(const kyxAvatar2Transform& actual, const kyxAvatar2Transform& expected) {
  EXPECT_NEAR(actual.position.x, expected.position.x, kTolerance);
  EXPECT_NEAR(actual.position.y, expected.position.y, kTolerance);
  EXPECT_NEAR(actual.position.z, expected.position.z, kTolerance);
  const kyxAvatar2Quatf& a = actual.orientation;
  const kyxAvatar2Quatf& b = expected.orientation;
  // For unit quaternions the dot product is 1 or -1 when they describe the same rotation, so its
  // absolute value is compared with 1.
  EXPECT_NEAR(std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1.0f, kTolerance);  // q and -q alike
  EXPECT_NEAR(actual.scale.x, expected.scale.x, kTolerance);
}

// One frame of animation (the output pose a clip leaves): the model's nodes that follow
// joints take their animated local transforms in the client's axes, and the entity's
// pose and the render state hand those out; every other node keeps the file's
// transform, a node given as a matrix read in the client's axes like one given as a
// translation.
TEST_F(RenderComponents, AFrameWritesTheAnimatedJointsIntoTheModelInClientAxes) {
  struct Axes {
    kyxAvatar2Vector3f right, up, forward;
  };
  // The first set differs from the runtime's axes only in forward, which mirrors z; the second
  // permutes the coordinates. Together they cover a change of handedness and a change of order.
  for (const Axes& axes : {Axes{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, Axes{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}) {
    for (const bool asMatrices : {false, true}) {
      SCOPED_TRACE(testing::Message() << "right " << axes.right.x << axes.right.y << " matrices " << asMatrices);
      math::client_space::setAxes(axes.right, axes.up, axes.forward);
      const render_test::SkinnedAvatar file =
          render_test::makeSkinnedAvatar(avatar.jointCount, 1, {.jointsAsMatrices = asMatrices});
      avatar::Entity& entity = createAvatar(kSkinning);
      entity.addLoadedCollection(render_test::loadAvatar(file, assetIds), 0);
      entities::ModelComponent& models = modelOf(entity);
      // The entity's pose arrays are indexed by merged index, not by the model's own node index,
      // so each lookup goes through this map.
      const auto merged = [&](std::int32_t node) { return models.model(0).mergedIndices()[static_cast<std::size_t>(node)]; };
      kyxAvatar2Pose loaded{};
      models.getPose(loaded, nullptr);
      // Copied before the frame runs, so the file's values remain for comparison after the update
      // has written the animated joints.
      const std::vector<kyxAvatar2Transform> fromFile(loaded.localTransforms, loaded.localTransforms + loaded.nodeCount);
      kyxAvatar2Transform fileJoint{{0, 0.1f, 0}, {0, 0, 0, 1}, {1, 1, 1}};  // each joint 0.1 above its parent
      // The expected value is written in the runtime's axes and converted, just as the loaded
      // transforms should have been, whichever form the file gives them in.
      math::client_space::convertTransformIfNeeded(fileJoint);
      expectSameTransform(fromFile[merged(render_test::jointNode(2))], fileJoint);

      animation::Pose& pose = entity.getComponent<entities::AnimationOutputDataComponent>()->pose;
      pose = animation::Pose(file.skeleton);
      pose.jointTransforms = render_test::bentPose(file, 0.3f);
      for (math::Transform& joint : pose.jointTransforms) {  // off the z axis too, where a flip of z shows
        // The tilt is multiplied on the left, so it is applied after the bend, in the parent's
        // space. The result is normalized to keep it a unit quaternion.
        joint.rotation = glm::normalize(glm::angleAxis(0.2f, glm::vec3(1, 0, 0)) * joint.rotation);
        joint.translation.z = 0.05f;
      }
      auto& component = renderOf(entity);
      // Needed after the pose was replaced, so that the update maps nodes to the new pose's
      // skeleton.
      component.onHierarchyChanged();
      component.update();
      kyxAvatar2Pose read{};
      models.getPose(read, nullptr);
      for (std::uint32_t j = 0; j < file.jointCount; ++j) {
        SCOPED_TRACE(j);
        const math::Transform& t = pose.jointTransforms[j];
        kyxAvatar2Transform expected{{t.translation.x, t.translation.y, t.translation.z},
                                     {t.rotation.x, t.rotation.y, t.rotation.z, t.rotation.w},
                                     {t.scale.x, t.scale.y, t.scale.z}};
        math::client_space::convertTransformIfNeeded(expected);
        expectSameTransform(read.localTransforms[merged(render_test::jointNode(j))], expected);
      }
      // Neither node has a joint of its name, so the frame must leave both as they were loaded.
      for (const std::int32_t node : {render_test::kArmatureNode, render_test::bodyNode(file)})
        expectSameTransform(read.localTransforms[merged(node)], fromFile[merged(node)]);
      const kyxAvatar2PrimitiveRenderState state = states(component)[0];
      // Pointers are compared, not contents: the state refers to the model's own array, so the
      // host sees the joints written there without a copy.
      EXPECT_EQ(state.nodeLocalTransforms, models.model(0).localTransforms().data());
      // The mesh node's own transform comes from the file, even though the joints around it moved.
      expectSameTransform(state.localTransform, fromFile[merged(render_test::bodyNode(file))]);
      entity.destroy();
    }
  }
}

// The render components share one character-space table and compose only the nodes
// without a joint from the model: avatars of different skeletons updated in turn each get
// the node world transforms and skinning matrices of a twin updated alone, bit for bit,
// in the runtime's axes and in others, also after the host moves a node without a joint.
TEST_F(RenderComponents, AvatarsUpdatedInTurnMatchATwinUpdatedAlone) {
  struct Axes {
    kyxAvatar2Vector3f right, up, forward;
  };
  // Nine joints against six: if rows of the shared table were left over from this avatar or sized
  // for it, the smaller one updated after it would show the difference.
  const render_test::SkinnedAvatar larger = render_test::makeSkinnedAvatar(9, 2);
  for (const Axes& axes : {Axes{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, Axes{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}) {
    SCOPED_TRACE(testing::Message() << "right " << axes.right.x << axes.right.y);
    math::client_space::setAxes(axes.right, axes.up, axes.forward);
    avatar::Entity& twin = createAvatar(kSkinning);
    avatar::Entity& other = createAvatar(kSkinning);
    avatar::Entity& inTurn = createAvatar(kSkinning);
    load(twin, 0.3f);
    load(inTurn, 0.3f);
    other.addLoadedCollection(render_test::loadAvatar(larger, assetIds), 0);
    animation::Pose& otherPose = other.getComponent<entities::AnimationOutputDataComponent>()->pose;
    otherPose = animation::Pose(larger.skeleton);
    otherPose.jointTransforms = render_test::bentPose(larger, 0.8f);
    renderOf(other).onHierarchyChanged();
    // Returns a copy, since the component's array can be rewritten by a later update while the
    // results are still to be compared.
    const auto worldOf = [&](avatar::Entity& entity) {
      const auto world = renderOf(entity).getNodeWorldTransforms(modelOf(entity).model(0));
      return std::vector<kyxAvatar2Transform>(world.transforms, world.transforms + world.count);
    };
    // Reads the first primitive's matrices, looking its id up again on each call so that no state
    // from an earlier frame is used.
    const auto matricesOf = [&](avatar::Entity& entity) {
      std::vector<glm::mat4> matrices(avatar.jointCount);
      EXPECT_TRUE(renderOf(entity).getSkinTransforms(states(renderOf(entity))[0].id, matrices.data(),
                                                     64 * avatar.jointCount, false));
      return matrices;
    };
    const kyxAvatar2Transform moved{{0.5f, -1, 2}, {0, 0.3826834f, 0, 0.9238795f}, {1, 1, 1}};
    for (int frame = 0; frame < 3; ++frame) {
      SCOPED_TRACE(frame);
      // The first two frames run without host changes. In the third the top node is moved on both
      // avatars before either updates, so that they still have equal input.
      if (frame == 2)
        for (avatar::Entity* entity : {&twin, &inTurn}) modelOf(*entity).model(0).setLocalTransform(render_test::kArmatureNode, moved);
      renderOf(twin).update();
      // Taken before the other avatar updates, so these results come from a table that only the
      // twin has filled in this frame.
      const std::vector<kyxAvatar2Transform> alone = worldOf(twin);
      const std::vector<glm::mat4> aloneMatrices = matricesOf(twin);
      renderOf(other).update();
      // Runs right after the larger avatar, so whatever that one left in the shared table is what
      // this update meets.
      renderOf(inTurn).update();
      const std::vector<kyxAvatar2Transform> world = worldOf(inTurn);
      ASSERT_EQ(world.size(), alone.size());
      // Compared as bytes, with no tolerance: even a different order of multiplication, or 0
      // against -0, would fail.
      EXPECT_EQ(std::memcmp(world.data(), alone.data(), world.size() * sizeof(kyxAvatar2Transform)), 0);
      const std::vector<glm::mat4> matrices = matricesOf(inTurn);
      EXPECT_EQ(std::memcmp(matrices.data(), aloneMatrices.data(), matrices.size() * sizeof(glm::mat4)), 0);
      // The nodes that follow joints hold the animated pose in the client's axes, and a
      // node without a joint composes from the model's transform in the runtime's.
      const animation::Pose& pose = inTurn.getComponent<entities::AnimationOutputDataComponent>()->pose;
      for (std::uint32_t j = 0; j < avatar.jointCount; ++j) {
        // The same two steps the frame should take, in the same order, because the comparison
        // below is exact.
        kyxAvatar2Transform local = math::toHostTransform(pose.jointTransforms[j]);
        math::client_space::convertTransformIfNeeded(local);
        const kyxAvatar2Transform& held = modelOf(inTurn).model(0).localTransform(render_test::jointNode(j));
        EXPECT_EQ(std::memcmp(&held, &local, sizeof(local)), 0) << j;
      }
      const glm::mat4 toClient = math::client_space::getMatrix();
      const kyxAvatar2Transform top = modelOf(inTurn).model(0).localTransform(render_test::kArmatureNode);
      // A client-space matrix goes back to the runtime's axes as inverse(toClient) * M * toClient.
      // Composing with the identity stands for the missing parent of a top node. These steps are
      // kept even where they look redundant, as the result must match bit for bit. In the
      // runtime's own axes the matrix round trip is skipped, since it would change the last bits.
      const kyxAvatar2Transform composed = math::toHostTransform(math::Transform::identity().compose(
          math::fromHostTransform(math::client_space::isConversionNeeded()
                                      ? math::toTransform(glm::inverse(toClient) * math::toMatrix(top) * toClient)
                                      : top)));
      EXPECT_EQ(std::memcmp(&world[render_test::kArmatureNode], &composed, sizeof(composed)), 0);
      // Before the third frame the top node has not been moved yet, so there is nothing further to
      // compare.
      if (frame < 2) continue;
      // This check starts from the transform the host passed in rather than the one the model
      // holds, so it also shows that the move arrived. It allows a tolerance.
      kyxAvatar2Transform expected = moved;  // the moved node's world transform in the runtime's axes
      expected = math::toTransform(glm::inverse(toClient) * math::toMatrix(expected) * toClient);
      expectSameTransform(world[render_test::kArmatureNode], expected);
    }
    for (avatar::Entity* entity : {&twin, &other, &inTurn}) entity->destroy();
  }
}

// Frames after the first walk the primitives through the list resolved from the visible
// nodes; what the host changes in between is still read afresh: a mesh node's local
// transform, its anchor, and which nodes are visible.
TEST_F(RenderComponents, ResolvedPrimitivesFollowTheHostsChangesFromFrameToFrame) {
  avatar::Entity& entity = createAvatar(kSkinning);
  load(entity);
  avatar::id::AvatarIdProvider ids;
  avatar::render::Render render(true, ids);  // anchors on
  avatar::render::Component component(entity, kSkinning, render);
  entities::ModelEntry& model = modelOf(entity).model(0);
  const auto body = static_cast<std::uint32_t>(render_test::bodyNode(avatar));
  // This first update resolves the primitive list, so each frame in the loop below starts from an
  // existing one.
  component.update();
  const std::size_t primitives = states(component).size();
  ASSERT_GT(primitives, 0u);
  struct Frame {
    float x;             // the body node's local position
    std::int32_t joint;  // the joint its primitives are anchored at
    bool visible;
  };
  // x changes on every frame, so a cached local transform never passes. The anchor moves from
  // joint 1 to 3 while the body stays visible. Then the body is hidden, and it comes back at joint
  // 2, so the list must be resolved again with the new anchor.
  const Frame frames[] = {{0.5f, 1, true}, {1.5f, 1, true}, {2.5f, 3, true}, {3.5f, 3, false},
                          {4.5f, 2, true}, {5.5f, 2, true}};
  for (std::size_t f = 0; f < std::size(frames); ++f) {
    const Frame& frame = frames[f];
    // A copy with only x changed, so the node's rotation, scale and other coordinates stay as they
    // were.
    kyxAvatar2Transform local = model.localTransform(body);
    local.position.x = frame.x;
    model.setLocalTransform(body, local);
    model.setAttachIndex(body, render_test::jointNode(static_cast<std::uint32_t>(frame.joint)));
    model.setNodeEnabled(body, frame.visible);
    component.update();
    const auto now = states(component);
    // A hidden body leaves no primitives at all, because the hat is not in the default view.
    ASSERT_EQ(now.size(), frame.visible ? primitives : 0u) << "frame " << f;
    if (!frame.visible) continue;
    // Read after the update, so that it is this frame's joint position and not the previous one's.
    const kyxAvatar2Transform& anchor =
        component.getNodeWorldTransforms(model).transforms[render_test::jointNode(static_cast<std::uint32_t>(frame.joint))];
    for (const auto& primitive : now) {
      EXPECT_EQ(primitive.localTransform.position.x, frame.x) << "frame " << f;
      // The height tells the anchors apart, and the node's changed x does not enter into it.
      EXPECT_NEAR(primitive.worldTransform.position.y, anchor.position.y, kTolerance) << "frame " << f;
    }
  }
  entity.destroy();
}

}  // namespace

// Each frame's instance transform is the root the entity has in that frame, also when
// the root moves while the primitives stay the same.
TEST_F(RenderComponents, TheInstanceTransformFollowsTheRootFromFrameToFrame) {
  avatar::Entity& entity = createAvatar(kSkinning);
  load(entity);
  auto& component = renderOf(entity);
  // The second root differs from the first in position, turn and scale. The third repeats the
  // second, so a frame in which the root stands still must keep the placement as well.
  const kyxAvatar2Transform roots[] = {{{1, 2, 3}, {0, 0, 0, 1}, {1, 1, 1}},
                                       {{-4, 0.5f, 2}, {0, 0.3826834f, 0, 0.9238795f}, {2, 2, 2}},
                                       {{-4, 0.5f, 2}, {0, 0.3826834f, 0, 0.9238795f}, {2, 2, 2}}};
  for (const kyxAvatar2Transform& root : roots) {
    modelOf(entity).setRoot(root);
    component.update();
    for (const auto& primitive : states(component)) {
      const kyxAvatar2Transform& placed = primitive.instanceTransform;
      EXPECT_NEAR(placed.position.x, root.position.x, kTolerance);
      EXPECT_NEAR(placed.position.y, root.position.y, kTolerance);
      EXPECT_NEAR(placed.position.z, root.position.z, kTolerance);
      // A quaternion and its negative are the same rotation, so the sign is dropped; the expected
      // y values, 0 and 0.3826834, are not negative.
      EXPECT_NEAR(std::abs(placed.orientation.y), root.orientation.y, kTolerance);
      EXPECT_NEAR(placed.scale.x, root.scale.x, kTolerance);
    }
  }
}

#include <gtest/gtest.h>

#include <string>

// The entity headers come before the glTF headers (see the render component's sources).
#include "entity_fixture.h"

#include "assets/gltf/gltf_item_collection.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/serialization/serialization.h"
#include "default_archive_entries.h"
#include "entities/animation_output_data_component.h"
#include "entities/model_component.h"
#include "entities/render/render_component.h"

namespace {

constexpr std::uint32_t kSkinning =
    kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Rendering_SkinningMatrices;

class DefaultAvatar : public EntityFixture {
 protected:
  int reRootWarnings() {
    int count = 0;
    for (const auto& line : log.lines())
      if (line.text.find("Could not find node Root_jnt to re-root") != std::string::npos) ++count;
    return count;
  }

  asset::AssetIdCounter ids;
};

// The default avatar's root node is the first joint of the skeleton its animation
// package ships, so once the entity has that skeleton the avatar is not re-rooted and
// its joint nodes follow the skeleton. Before the skeleton arrives the root node is no
// joint, which is said once.
TEST_F(DefaultAvatar, FollowsTheSkeletonOfItsAnimationPackageWithoutReRooting) {
  const render_test::Bytes glb = render_test::archiveEntry("models/default_model.glb");
  const render_test::Bytes hier = render_test::zipEntry(
      render_test::archiveEntry("animations/default_anim_package.rig.zip"), "DefaultAvatar.hier");
  const std::shared_ptr<const animation::Hierarchy> skeleton =
      animation::deserializeHierarchy(hier.data(), static_cast<std::int32_t>(hier.size()));
  ASSERT_NE(skeleton, nullptr);
  EXPECT_EQ(skeleton->findJointIndex("Root_jnt"), 0);

  auto model = asset::loadGltfItemCollection("default_model", glb.data(), glb.size(), false, {1, 1, 1}, &ids, {});
  ASSERT_NE(model, nullptr);
  model->setReadyToRender();
  avatar::Entity& entity = create(kSkinning);
  entity.addLoadedCollection(model, 0);
  auto& render = *entity.getComponent<avatar::render::Component>();
  render.update();
  EXPECT_EQ(reRootWarnings(), 1);

  auto& output = *entity.getComponent<entities::AnimationOutputDataComponent>();
  output.setHierarchy(skeleton);
  render.update();
  render.update();
  EXPECT_EQ(reRootWarnings(), 1);

  const entities::ModelEntry& entry = entity.getComponent<entities::ModelComponent>()->model(0);
  const auto world = render.getNodeWorldTransforms(entry);
  ASSERT_EQ(world.count, entry.nodeCount());
  for (const char* joint : {"Hips_jnt", "LeftHandWrist_jnt", "RightFootAnkle_jnt"}) {
    SCOPED_TRACE(joint);
    const std::int32_t node = entry.findNode(joint);
    ASSERT_GE(node, 0);
    const math::Transform expected = animation::computeCharacterSpaceTransform(output.pose, skeleton->findJointIndex(joint));
    const kyxAvatar2Transform& drawn = world.transforms[node];
    EXPECT_NEAR(drawn.position.x, expected.translation.x, 1e-5f);
    EXPECT_NEAR(drawn.position.y, expected.translation.y, 1e-5f);
    EXPECT_NEAR(drawn.position.z, expected.translation.z, 1e-5f);
  }
}

}  // namespace

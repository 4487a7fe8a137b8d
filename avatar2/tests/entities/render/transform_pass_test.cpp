#include "entities/render/transform_pass.h"

#include <gtest/gtest.h>

#include "core/math/quaternion.h"
#include "entities/render/render_math.h"

namespace {

using avatar::render::InstancePose;

constexpr float kTolerance = 1e-5f;

math::Transform at(float x, float y, float z, glm::quat rotation = math::quat(0, 0, 0, 1), float scale = 1.0f) {
  return {rotation, glm::vec4(x, y, z, 1), glm::vec4(scale, scale, scale, 1)};
}

void expectPosition(const kyxAvatar2Transform& t, float x, float y, float z) {
  EXPECT_NEAR(t.position.x, x, kTolerance);
  EXPECT_NEAR(t.position.y, y, kTolerance);
  EXPECT_NEAR(t.position.z, z, kTolerance);
}

const glm::quat kQuarterZ = math::quat(0, 0, 0.70710677f, 0.70710677f);

// Joints: 0 root at (0, 1, 0); 1 child of 0, turned a quarter about z, at (1, 0, 0);
// 2 child of 1 at (1, 0, 0).
const std::vector<std::int32_t> kParents{-1, 0, 1};
const std::vector<math::Transform> kPose{at(0, 1, 0), at(1, 0, 0, kQuarterZ), at(1, 0, 0)};

TEST(TransformPass, CharacterSpaceTableComposesParentsFirst) {
  std::vector<math::Transform> table;
  avatar::render::buildCharacterSpaceTable(kParents, kPose, table);
  ASSERT_EQ(table.size(), 4u);
  expectPosition(math::toHostTransform(table[0]), 0, 0, 0);
  expectPosition(math::toHostTransform(table[2]), 1, 1, 0);
  expectPosition(math::toHostTransform(table[3]), 1, 2, 0);
  // A joint listing a later joint as its parent is taken as a root.
  avatar::render::buildCharacterSpaceTable(std::vector<std::int32_t>{-1, 2, 0}, kPose, table);
  expectPosition(math::toHostTransform(table[2]), 1, 0, 0);
  avatar::render::buildCharacterSpaceTable({}, {}, table);
  EXPECT_EQ(table.size(), 1u);
}

class InstancePlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    avatar::render::buildCharacterSpaceTable(kParents, kPose, table);
    // Node 0 "mesh" (top level), node 1 follows joint 1, node 2 is a child of node 1.
    pose.jointMap = {{1, 1}};
    pose.unmappedOrder = {0, 2};
    pose.worldTransforms.emplace(4);
  }
  void place(const glm::mat4& root = glm::mat4(1.0f)) {
    avatar::render::placeInstance(pose, root, table, kPose, {locals, parents});
  }

  std::vector<math::Transform> table;
  InstancePose pose;
  std::vector<kyxAvatar2Transform> locals{math::toHostTransform(at(5, 0, 0)), math::toHostTransform(at(9, 9, 9)),
                                          math::toHostTransform(at(0, 2, 0))};
  std::vector<std::int32_t> parents{-1, -1, 1};
};

TEST_F(InstancePlacement, NodesFollowingJointsTakeTheAnimatedPose) {
  place();
  const auto& world = *pose.worldTransforms;
  expectPosition(locals[1], 1, 0, 0);  // the joint's local transform, not the file's
  expectPosition(world[2], 1, 1, 0);   // the joint in character space
  // The child composes onto the joint: (0, 2, 0) turned a quarter about z.
  expectPosition(world[3], -1, 1, 0);
  expectPosition(world[1], 5, 0, 0);
  EXPECT_EQ(pose.rootMatrix, glm::mat4(1.0f));
}

TEST_F(InstancePlacement, ReRootedInstanceFollowsItsRootJoint) {
  pose.rootJoint = 1;
  const glm::mat4 modelRoot = math::toMatrix(at(0, 0, 10));
  place(modelRoot);
  const auto& world = *pose.worldTransforms;
  expectPosition(world[0], 1, 1, 0);
  expectPosition(world[1], 1, 6, 0);  // the top-level node composes onto the root joint
  const glm::vec4 origin = pose.rootMatrix * glm::vec4(0, 0, 0, 1);
  EXPECT_NEAR(origin.x, 1, kTolerance);
  EXPECT_NEAR(origin.y, 1, kTolerance);
  EXPECT_NEAR(origin.z, 10, kTolerance);
}

TEST_F(InstancePlacement, PoseWithoutWorldTransformsIsLeftAlone) {
  pose.worldTransforms.reset();
  place(math::toMatrix(at(0, 0, 10)));
  EXPECT_EQ(pose.rootMatrix, glm::mat4(1.0f));
  expectPosition(locals[1], 9, 9, 9);
}

TEST_F(InstancePlacement, IndicesOutsideTheInstanceAreSkipped) {
  pose.jointMap = {{1, 7}, {6, 0}};
  pose.unmappedOrder = {0, 5};
  place();
  expectPosition(locals[1], 9, 9, 9);
  expectPosition((*pose.worldTransforms)[1], 5, 0, 0);
}

}  // namespace

/*
 * Checks how a Character is constructed, how it is reduced to fewer joints, which joints its
 * parameters move, and how values are clamped to limits. The simplification tests share a
 * three-joint chain whose middle joint has only constant values, so it can be removed while its
 * effect has to survive in the joints that stay. Besides comparing fields, they pose the source
 * and the simplified character in the bind pose and compare world positions.
 */
#include "kinetra/character.h"

#include "support/test_characters.h"

#include <gtest/gtest.h>

namespace kinetra {
namespace {

// A chain root -> middle -> tip with a constant translation and rotation on middle,
// whose parameters drive only root and tip.
Character makeThreeWithConstantMiddle() {
  Skeleton skeleton;
  skeleton.joints.resize(3);
  skeleton.joints[0].name = "root";
  skeleton.joints[1] = {"middle", 0, Quaternionf(Eigen::AngleAxisf(0.3f, Vector3f::UnitY())), Vector3f(10, 0, 0)};
  skeleton.joints[2] = {"tip", 1, Quaternionf(Eigen::AngleAxisf(0.2f, Vector3f::UnitX())), Vector3f(5, 0, 0)};
  // Three joints with seven parameters each. Row 5 is the root's rz and row 17 = 2 * 7 + 3 is the
  // tip's rx, so no column touches the middle joint's rows 7 to 13.
  ParameterTransform transform = ParameterTransform::empty(21);
  transform.name = {"root_rz", "tip_rx"};
  std::vector<Eigen::Triplet<float>> entries{{5, 0, 1.0f}, {17, 1, 1.0f}};
  transform.transform.resize(21, 2);
  transform.transform.setFromTriplets(entries.begin(), entries.end());
  transform.offsets[7] = 2.0f;   // middle tx
  transform.offsets[12] = 0.5f;  // middle rz
  // Scale is a power of two, so 1.0 doubles whatever hangs below the middle joint. Without it a
  // lost scale would go unnoticed.
  transform.offsets[13] = 1.0f;  // middle sc
  LocatorList locators(1);
  locators[0].parent = 2;
  locators[0].offset = Vector3f(1, 2, 3);
  Mesh mesh;
  mesh.vertices.resize(1);
  SkinWeights weights;
  weights.index.setZero(1, kMaxSkinJoints);
  weights.weight.setZero(1, kMaxSkinJoints);
  // The one vertex is bound to all three joints, so removing the middle one has to merge weights.
  weights.index(0, 0) = 0;
  weights.weight(0, 0) = 0.25f;
  weights.index(0, 1) = 1;
  weights.weight(0, 1) = 0.5f;
  weights.index(0, 2) = 2;
  weights.weight(0, 2) = 0.25f;
  CollisionCapsuleList capsules(1);
  // The capsule sits on the joint that will be removed, which forces it to move to another parent.
  capsules[0].parent = 1;
  capsules[0].length = 3;
  return Character(skeleton, transform, {}, locators, &mesh, &weights, &capsules);
}

TEST(Character, ConstructionComputesInverseBindPoseAndIdentityMap) {
  const Character arm = testing::makeArm();
  ASSERT_EQ(arm.inverseBindPose.size(), 3u);
  // The wrist rests at 30 + 25 = 55 along x, and the inverse bind pose takes it back to the
  // origin.
  EXPECT_TRUE(arm.inverseBindPose[2].translation().isApprox(Vector3f(-55, 0, 0)));
  EXPECT_EQ(arm.jointMap, (std::vector<size_t>{0, 1, 2}));
  Mesh mesh;
  // A mesh without skin weights is not kept, so both members stay empty.
  const Character noWeights(arm.skeleton, arm.parameterTransform, {}, {}, &mesh, nullptr);
  EXPECT_FALSE(noWeights.mesh.has_value());
  EXPECT_FALSE(noWeights.skinWeights.has_value());
}

TEST(Character, SimplifyWithEveryJointKeepsTheCharacter) {
  const Character body = testing::makeBody();
  // Keeping each joint must be a no-op: same parents, offsets and transform, and a joint map that
  // is the identity.
  const Character same = body.simplifySkeleton(std::vector<bool>(body.skeleton.joints.size(), true));
  ASSERT_EQ(same.skeleton.joints.size(), body.skeleton.joints.size());
  for (size_t i = 0; i < body.skeleton.joints.size(); ++i) {
    EXPECT_EQ(same.skeleton.joints[i].parent, body.skeleton.joints[i].parent);
    EXPECT_TRUE(same.skeleton.joints[i].translationOffset.isApprox(body.skeleton.joints[i].translationOffset, 1e-5f));
    EXPECT_EQ(same.jointMap[i], i);
  }
  EXPECT_TRUE(same.parameterTransform.transform.isApprox(body.parameterTransform.transform));
  ASSERT_EQ(same.locators.size(), body.locators.size());
  EXPECT_TRUE(same.locators[0].offset.isApprox(body.locators[0].offset, 1e-5f));
  ASSERT_TRUE(same.collision.has_value());
  EXPECT_TRUE(same.collision->front().localTransform.isApprox(body.collision->front().localTransform, 1e-5f));
}

TEST(Character, RemovedJointFoldsIntoItsKeptChild) {
  const Character source = makeThreeWithConstantMiddle();
  const Character simplified = source.simplified(ParameterSet::all());
  ASSERT_EQ(simplified.skeleton.joints.size(), 2u);
  // The map goes from old to new index. The removed middle joint points to its kept parent 0, and
  // the tip moves from 2 to 1.
  EXPECT_EQ(simplified.jointMap, (std::vector<size_t>{0, 0, 1}));
  const Joint& tip = simplified.skeleton.joints[1];
  EXPECT_EQ(tip.parent, 0u);
  // offset' = middle offset + t + middle's local rotation applied to 2^sc x tip offset
  const Quaternionf middleLocal = source.skeleton.joints[1].preRotation * Eigen::AngleAxisf(0.5f, Vector3f::UnitZ());
  // 12 is the middle's offset of 10 plus its constant tx of 2. The tip's offset of 5 is doubled to
  // 10 by the scale and then turned by the middle's rotation.
  const Vector3f expected = Vector3f(12, 0, 0) + middleLocal * (2.0f * Vector3f(5, 0, 0));
  EXPECT_TRUE(tip.translationOffset.isApprox(expected, 1e-5f));
  EXPECT_TRUE(tip.preRotation.isApprox(source.skeleton.joints[1].preRotation * source.skeleton.joints[2].preRotation));
  EXPECT_EQ(simplified.parameterTransform.transform.rows(), 14);
  // Dropping a joint removes seven rows, so the entry moves from row 17 to 10 while its column
  // stays the same.
  EXPECT_EQ(simplified.parameterTransform.transform.coeff(10, 1), 1.0f);  // tip rx, now joint 1
  EXPECT_EQ(simplified.parameterTransform.activeJointParams[10], 1);

  // Skin weights: the removed joint's weight merges into its kept parent, sorted.
  const SkinWeights& weights = *simplified.skinWeights;
  EXPECT_EQ(weights.index(0, 0), 0u);
  // The root's 0.25 plus the 0.5 of the removed joint.
  EXPECT_FLOAT_EQ(weights.weight(0, 0), 0.75f);
  EXPECT_EQ(weights.index(0, 1), 1u);
  EXPECT_FLOAT_EQ(weights.weight(0, 1), 0.25f);

  // Locators and capsules stay where they were in the bind pose.
  const SkeletonState sourceBind(source.parameterTransform.bindJointParameters(), source.skeleton);
  const SkeletonState targetBind(simplified.parameterTransform.bindJointParameters(), simplified.skeleton);
  const Vector3f worldBefore = sourceBind.jointState[2].transformation * source.locators[0].offset;
  const Vector3f worldAfter = targetBind.jointState[1].transformation * simplified.locators[0].offset;
  EXPECT_TRUE(worldBefore.isApprox(worldAfter, 1e-5f));
  const Affine3f capsuleBefore = sourceBind.jointState[1].transformation * source.collision->front().localTransform;
  const Affine3f capsuleAfter = targetBind.jointState[0].transformation * simplified.collision->front().localTransform;
  EXPECT_EQ(simplified.collision->front().parent, 0u);
  EXPECT_TRUE(capsuleBefore.isApprox(capsuleAfter, 1e-5f));
}

TEST(CharacterDeathTest, SimplificationPreconditions) {
  const Character source = makeThreeWithConstantMiddle();
  // The expected texts are regular expressions, which is why the parentheses are escaped. An empty
  // list has no enabled joint and stops at the first check, before its size is compared.
  EXPECT_DEATH(source.simplifySkeleton({}), "std::find\\(enabledJoints.begin");
  EXPECT_DEATH(source.simplifySkeleton({true, true}), "enabledJoints.size\\(\\) == skeleton.joints.size\\(\\)' failed: 2 is not 3");
  // With the root removed there is no kept joint above the others to take over its transform.
  EXPECT_DEATH(source.simplifySkeleton({false, true, true}), "index != kInvalidIndex");
  // An empty parameter set moves no joint, so it ends in the same check as an empty list.
  EXPECT_DEATH(source.simplified(ParameterSet()), "std::find");
}

TEST(Character, JointsOfParameters) {
  const Character source = makeThreeWithConstantMiddle();
  // Parameter 1 is tip_rx, which moves the tip alone. The middle joint is not reported even for
  // the full set, since constant offsets do not count as being driven.
  EXPECT_EQ(source.jointsOfParameters(ParameterSet().set(1)), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(source.jointsOfParameters(ParameterSet::all()), (std::vector<bool>{true, false, true}));
}

TEST(ClampToParameterLimits, OnlyMinMaxLimitsInRange) {
  ParameterLimits limits(3);
  limits[0].type = LimitType::MinMax;
  limits[0].data.minMax = {0, Vector2f(-1, 1)};
  // Shares index 0 with the first limit but has another type. If it were applied, the results
  // would be pulled into 5 to 6.
  limits[1].type = LimitType::MinMaxJoint;
  limits[1].data.minMaxJoint = {0, 0, Vector2f(5, 6)};
  limits[2].type = LimitType::MinMax;
  // An invalid index lies outside the parameter vector, so this limit has to be skipped instead of
  // written through.
  limits[2].data.minMax = {kInvalidIndex, Vector2f(5, 6)};
  // Covers a value above the range, one below it and one inside it. Exact comparison works because
  // clamping returns the bound itself or the unchanged input.
  for (auto [in, out] : {std::pair{2.0f, 1.0f}, std::pair{-3.0f, -1.0f}, std::pair{0.5f, 0.5f}}) {
    VectorXf p = VectorXf::Constant(1, in);
    clampToParameterLimits(limits, p);
    EXPECT_EQ(p[0], out);
  }
}

}  // namespace
}  // namespace kinetra

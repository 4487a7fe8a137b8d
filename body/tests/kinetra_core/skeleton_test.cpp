/*
 * Checks how seven parameters per joint become world transforms, how joints and parameters are
 * found by name, and how model parameters are mapped linearly to joint parameters. A flat vector
 * holds the channels of joint j from j * 7 on, in the order translation, rotation, scale.
 * SkeletonState turns it into one JointState per joint, each built on its parent.
 * ParameterTransform yields such a vector from fewer or differently named parameters, and
 * ParameterSet selects some of those.
 */
#include "kinetra/parameter_transform.h"
#include "kinetra/skeleton.h"

#include "support/test_characters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>

namespace kinetra {
namespace {

using testing::makeArm;

// The bound is inclusive, so a tolerance of 0 asks for exact equality instead of failing every
// time.
MATCHER_P2(NearVector, expected, tolerance, "") { return (arg - expected).norm() <= tolerance; }

// Indices count through the whole vector: 5 is the root's rz, and 7 would be the first channel of
// joint 1.
VectorXf jointParameters(size_t joints, std::initializer_list<std::pair<size_t, float>> values) {
  VectorXf p = VectorXf::Zero(static_cast<Eigen::Index>(joints * kParametersPerJoint));
  for (auto [index, value] : values) p[static_cast<Eigen::Index>(index)] = value;
  return p;
}

TEST(SkeletonState, ZeroParametersGiveTheRestOffsetsAndUnitAxes) {
  const Character arm = makeArm();
  const SkeletonState state(jointParameters(3, {}), arm.skeleton);
  ASSERT_EQ(state.jointState.size(), 3u);
  const JointState& root = state.jointState[0];
  EXPECT_TRUE(root.localRotation.coeffs().isApprox(Quaternionf::Identity().coeffs()));
  EXPECT_EQ(root.localScale, 1.0f);
  EXPECT_TRUE(root.translationAxis.isIdentity());
  EXPECT_TRUE(root.rotationAxis.isIdentity());
  // The offsets add up along the chain: 30 to the elbow and 25 more to the wrist.
  EXPECT_THAT(state.jointState[2].translation, NearVector(Vector3f(55, 0, 0), 1e-5f));
  EXPECT_TRUE(state.jointState[2].transformation.linear().isIdentity(1e-6f));
}

TEST(SkeletonState, RotationChannelsTurnLaterAxes) {
  const Character arm = makeArm();
  const SkeletonState state(jointParameters(3, {{5, std::numbers::pi_v<float> / 2}}), arm.skeleton);
  const JointState& root = state.jointState[0];
  // A column is the axis its channel turns about, after the later channels have acted. A quarter
  // turn in rz carries the x axis to y and the y axis to -x, while z, the axis of the turn itself,
  // stays.
  EXPECT_THAT(Vector3f(root.rotationAxis.col(0)), NearVector(Vector3f(0, 1, 0), 1e-6f));
  EXPECT_THAT(Vector3f(root.rotationAxis.col(1)), NearVector(Vector3f(-1, 0, 0), 1e-6f));
  EXPECT_THAT(Vector3f(root.rotationAxis.col(2)), NearVector(Vector3f(0, 0, 1), 1e-6f));
  EXPECT_THAT(state.jointState[2].translation, NearVector(Vector3f(0, 55, 0), 1e-4f));
  // The elbow's translation axes follow its parent's rotation.
  EXPECT_THAT(Vector3f(state.jointState[1].translationDerivative(0)), NearVector(Vector3f(0, 1, 0), 1e-6f));
}

TEST(SkeletonState, ScaleChannelScalesChildOffsets) {
  const Character arm = makeArm();
  // The factor is 2 to the power of the channel value, so 0 means unscaled and the result stays
  // positive for negative input.
  for (auto [sc, factor] : {std::pair{1.0f, 2.0f}, std::pair{-1.0f, 0.5f}}) {
    const SkeletonState state(jointParameters(3, {{6, sc}}), arm.skeleton);
    EXPECT_FLOAT_EQ(state.jointState[0].scale, factor);
    EXPECT_THAT(state.jointState[1].translation, NearVector(Vector3f(30 * factor, 0, 0), 1e-4f));
    // The scale is inherited: with factor 2, both 30 and 25 double, and the wrist lands at 110.
    EXPECT_THAT(state.jointState[2].translation, NearVector(Vector3f(55 * factor, 0, 0), 1e-4f));
  }
  // The derivative of 2^x is ln(2) * 2^x, so an offset that is already scaled only needs the
  // factor ln(2) = 0.6931472.
  EXPECT_THAT(JointState::scaleDerivative(Vector3f(1, 0, 0)), NearVector(Vector3f(0.6931472f, 0, 0), 1e-7f));
}

TEST(SkeletonState, SeveralRootsAndEmptySkeleton) {
  Skeleton skeleton;
  skeleton.joints.resize(2);
  skeleton.joints[1].translationOffset = Vector3f(1, 2, 3);
  // Only joint 0 is moved. Joint 1 has no parent and must stay at its own offset.
  const SkeletonState state(jointParameters(2, {{0, 5.0f}}), skeleton);
  EXPECT_THAT(state.jointState[0].translation, NearVector(Vector3f(5, 0, 0), 0));
  EXPECT_THAT(state.jointState[1].translation, NearVector(Vector3f(1, 2, 3), 0));
  EXPECT_TRUE(SkeletonState(VectorXf(), Skeleton()).jointState.empty());
}

TEST(SkeletonStateDeathTest, WrongParameterCountStops) {
  // The size is checked even without joints: zero joints want zero parameters, and one is given.
  // The pattern is a regular expression, hence the escaped parentheses.
  EXPECT_DEATH(SkeletonState(VectorXf::Zero(1), Skeleton()),
               "Unexpected joint parameter size. Expected '0' \\(# of joints '0' X kParametersPerJoint '7'\\) but got '1'.");
}

TEST(Skeleton, JointLookupReturnsFirstMatch) {
  Skeleton skeleton;
  skeleton.joints.resize(3);
  skeleton.joints[0].name = "a";
  skeleton.joints[1].name = "b";
  skeleton.joints[2].name = "b";
  // With duplicate names the lowest index wins; the lookup is case-sensitive, and a miss gives
  // kInvalidIndex.
  EXPECT_EQ(skeleton.getJointIndex("b"), 1u);
  EXPECT_EQ(skeleton.getJointIndex("B"), kInvalidIndex);
  EXPECT_EQ(Skeleton().getJointIndex("a"), kInvalidIndex);
}

TEST(ParameterTransform, IdentityAndEmpty) {
  const ParameterTransform identity = ParameterTransform::identity({"spine"});
  EXPECT_EQ(identity.name.front(), "spine_tx");
  EXPECT_EQ(identity.name.back(), "spine_sc");
  const VectorXf p = VectorXf::LinSpaced(7, 1, 7);
  EXPECT_EQ(identity.apply(p), p);
  const ParameterTransform empty = ParameterTransform::empty(14);
  EXPECT_EQ(empty.numAllModelParameters(), 0u);
  // With no columns the product adds nothing, but the result still has all 14 rows.
  EXPECT_EQ(empty.apply(VectorXf()), VectorXf::Zero(14));
  EXPECT_EQ(empty.bindJointParameters(), VectorXf::Zero(14));
}

TEST(ParameterTransform, ActiveJointParametersFollowTheSet) {
  ParameterTransform t = ParameterTransform::empty(7);
  t.name = {"a", "b"};
  // Two triplets share row 4, column 1, and setFromTriplets adds them up to 2.5.
  std::vector<Eigen::Triplet<float>> entries{{3, 0, 1.0f}, {4, 1, 2.0f}, {4, 1, 0.5f}};
  t.transform.resize(7, 2);
  t.transform.setFromTriplets(entries.begin(), entries.end());
  t.offsets[0] = 1.0f;
  // Row 3 is 1 * 1, row 4 is 2.5 * 2 = 5, and row 0 holds just its offset.
  EXPECT_EQ(t.apply(Eigen::Vector2f(1, 2)), (VectorXf(7) << 1, 0, 0, 1, 5, 0, 0).finished());
  EXPECT_EQ(t.restJointParameters(), t.offsets);
  EXPECT_EQ(t.computeActiveJointParams(ParameterSet()), std::vector<int32_t>(7, 0));
  // A row is active when a selected parameter has an entry in it. Row 0 has an offset but no
  // entry, so it stays inactive even with all parameters selected.
  EXPECT_EQ(t.computeActiveJointParams(ParameterSet::all()), (std::vector<int32_t>{0, 0, 0, 1, 1, 0, 0}));
  EXPECT_EQ(t.computeActiveJointParams(ParameterSet().set(1)), (std::vector<int32_t>{0, 0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(t.getParameterIndex("b"), 1u);
  EXPECT_EQ(t.getParameterIndex("A"), kInvalidIndex);
}

TEST(ParameterTransformDeathTest, SizeMismatchStops) {
  const ParameterTransform t = ParameterTransform::identity({"a"});
  // One joint gives seven columns, so three values stop the process instead of throwing.
  EXPECT_DEATH(t.apply(VectorXf::Zero(3)), "Check 'parameters.size\\(\\) == transform.cols\\(\\)' failed: Size mismatch");
}

TEST(ParameterSet, BoundsAndCombinations) {
  ParameterSet set;
  // The last valid position; 1024 is the first one refused, by `set` and `test` alike.
  set.set(1023);
  EXPECT_TRUE(set.test(1023));
  EXPECT_THROW(set.test(1024), std::out_of_range);
  try {
    set.set(1024);
  } catch (const std::out_of_range& error) {
    EXPECT_STREQ(error.what(), "invalid bitset position");
  }
  const ParameterSet other = ParameterSet().set(3).set(1023);
  // Position 1023 is common to both sets, while 3 is only in the second.
  EXPECT_EQ((set & other).count(), 1u);
  EXPECT_EQ((set | other).count(), 2u);
}

}  // namespace
}  // namespace kinetra

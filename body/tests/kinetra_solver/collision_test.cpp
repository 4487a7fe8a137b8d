/*
 * Checks which capsule pairs the collision term watches and that its error, gradient and Jacobian
 * agree between the single-threaded and the pooled version. The skeletons are combs: teeth that
 * stand apart at rest and overlap once `squeezed` moves their joints together. Pairs are chosen
 * from the rest pose when a term is built, so the character has to be complete before that.
 * Evaluation takes the model parameters together with a SkeletonState made from the same
 * parameters, and the tests keep the two in step.
 */
#include "kinetra/collision_error_function_tp.h"

#include "support/test_characters.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kinetra {
namespace {

// A row of capsules hanging from sibling joints, close enough that neighbours touch
// once the joints are pulled together.
Character makeComb(size_t teeth, bool severalRoots = false) {
  // At rest, neighbours are 5 apart, and their wide ends have radii adding up to 2.5 + 2.5 = 5.
  // They just touch, which is not a contact, so the pairs are still watched.
  Skeleton skeleton;
  skeleton.joints.push_back({"root", kInvalidIndex, Quaternionf::Identity(), Vector3f::Zero()});
  CollisionCapsuleList capsules;
  std::vector<std::string> names{"root"};
  for (size_t i = 0; i < teeth; ++i) {
    // With several roots, the joint named root remains, but the teeth have no parent and stand
    // beside it.
    const size_t parent = severalRoots ? kInvalidIndex : 0;
    skeleton.joints.push_back({"t" + std::to_string(i), parent, Quaternionf::Identity(), Vector3f(5.0f * static_cast<float>(i), 0, 0)});
    names.push_back(skeleton.joints.back().name);
    CollisionCapsule capsule;
    // Joint 0 is the root, so tooth i sits on joint i + 1.
    capsule.parent = i + 1;
    capsule.length = 10;
    capsule.radius = Vector2f(2, 2.5f);
    capsule.localTransform.linear() = testing::rotationFromX(Vector3f::UnitY());
    capsules.push_back(capsule);
  }
  return Character(skeleton, ParameterTransform::identity(names), {}, {}, nullptr, nullptr, &capsules);
}

VectorXf squeezed(const Character& c) {
  VectorXf p = VectorXf::Zero(static_cast<Eigen::Index>(c.parameterTransform.numAllModelParameters()));
  // Starts at 1 to leave the root alone. The first tooth gets a shift of 0, and tooth i moves from
  // 5 * i to 3.7 * i, which is less than the smallest radius sum of 4.
  for (size_t j = 1; j < c.skeleton.joints.size(); ++j) {
    p[static_cast<Eigen::Index>(j * 7)] = -1.3f * static_cast<float>(j - 1);  // tx: teeth 3.7 apart
    // The angles cycle through 0.05, 0.1 and 0, so neighbouring teeth are not parallel.
    p[static_cast<Eigen::Index>(j * 7 + 5)] = 0.05f * static_cast<float>(j % 3);  // a little rz
  }
  return p;
}

TEST(CollisionPairs, SiblingsOnlyAndNotAlreadyTouching) {
  const Character comb = makeComb(4);
  const CollisionErrorFunction term(comb, 1);
  // Four teeth form 4 * 3 / 2 = 6 pairs, and their joints meet at the root, joint 0.
  EXPECT_EQ(term.getJacobianSize(), 6u);
  for (const CollisionPair& pair : term.pairs()) EXPECT_EQ(pair.commonAncestor, 0);

  // Two capsules on one joint, and one on that joint's child, are never watched.
  Character nested = makeComb(1);
  nested.skeleton.joints.push_back({"child", 1, Quaternionf::Identity(), Vector3f(30, 0, 0)});
  // The transform has to be rebuilt because the added joint brings seven more rows.
  nested.parameterTransform = ParameterTransform::identity({"root", "t0", "child"});
  nested.collision->push_back(nested.collision->front());
  // The second capsule is 20 away and the child's is 30 away, so none of them overlap at rest. The
  // zero below therefore comes from how the joints are related.
  nested.collision->back().localTransform.translation() = Vector3f(0, 0, 20);
  nested.collision->push_back(nested.collision->front());
  nested.collision->back().parent = 2;
  EXPECT_EQ(CollisionErrorFunction(nested, 1).getJacobianSize(), 0u);

  // Overlapping at rest: never watched.
  Character overlapping = makeComb(2);
  // Moves the second tooth to 1 from the first, well below the radius sum, which drops the only
  // pair.
  overlapping.skeleton.joints[2].translationOffset = Vector3f(1, 0, 0);
  EXPECT_EQ(CollisionErrorFunction(overlapping, 1).getJacobianSize(), 0u);
}

TEST(CollisionPairs, SeveralRootsMeetAboveTheRoots) {
  const Character comb = makeComb(3, true);
  CollisionErrorFunction term(comb, 1);
  ASSERT_EQ(term.getJacobianSize(), 3u);
  // -1 stands for a meeting point above all roots, so the walk up from each capsule includes the
  // root joint itself.
  for (const CollisionPair& pair : term.pairs()) EXPECT_EQ(pair.commonAncestor, -1);
  const VectorXf p = squeezed(comb);
  const SkeletonState state(comb.parameterTransform.apply(p), comb.skeleton);
  VectorXf gradient = VectorXf::Zero(p.size());
  EXPECT_GT(term.getGradient(p, state, gradient), 0.0);
  EXPECT_NE(gradient[7], 0.0f);  // the roots' own parameters are differentiated
}

TEST(CollisionErrorFunction, ThreadPoolGivesTheSameRowsAsOneThread) {
  const Character comb = makeComb(8);
  const VectorXf p = squeezed(comb);
  const SkeletonState state(comb.parameterTransform.apply(p), comb.skeleton);
  // One row per watched pair, 28 for eight teeth; only the first `used` rows hold contacts.
  const auto rows = static_cast<Eigen::Index>(CollisionErrorFunction(comb, 1).getJacobianSize());

  // Takes the base class, so both versions run through the same steps. It also checks that
  // getError and getGradient return the same error as getJacobian, within a relative tolerance.
  auto evaluate = [&](SkeletonErrorFunction& term, std::vector<std::vector<float>>& sortedRows, VectorXf& gradient) {
    MatrixXf jacobian = MatrixXf::Zero(rows, p.size());
    VectorXf residual = VectorXf::Zero(rows);
    int used = 0;
    const double error = term.getJacobian(p, state, jacobian, residual, used);
    for (int r = 0; r < used; ++r) {
      // The residual leads each row, followed by its Jacobian entries, so the two stay together
      // when the rows are sorted.
      std::vector<float> row{residual[r]};
      for (Eigen::Index c = 0; c < jacobian.cols(); ++c) row.push_back(jacobian(r, c));
      sortedRows.push_back(row);
    }
    // Threads may deliver contacts in any order; sorting makes the rows comparable one by one.
    std::sort(sortedRows.begin(), sortedRows.end());
    gradient = VectorXf::Zero(p.size());
    EXPECT_NEAR(term.getGradient(p, state, gradient), error, 1e-6 * error);
    EXPECT_NEAR(term.getError(p, state), error, 1e-6 * error);
    return error;
  };
  CollisionErrorFunction single(comb, 1);
  std::vector<std::vector<float>> expectedRows;
  VectorXf expectedGradient;
  const double expectedError = evaluate(single, expectedRows, expectedGradient);
  // Guards against a pose with too few contacts, in which the comparisons below would prove
  // little.
  ASSERT_GE(expectedRows.size(), 5u);
  ASSERT_GT(expectedError, 0.0);
  // One thread, a few, and more threads than the 28 pairs, so that some have nothing to do.
  for (uint64_t threads : {1u, 3u, 40u}) {
    CollisionErrorFunctionTP pooled(comb, threads);
    std::vector<std::vector<float>> pooledRows;
    VectorXf pooledGradient;
    EXPECT_NEAR(evaluate(pooled, pooledRows, pooledGradient), expectedError, 1e-6 * expectedError) << threads;
    // Stops here on a mismatch, since the loop below indexes both lists with the same r.
    ASSERT_EQ(pooledRows.size(), expectedRows.size()) << threads;
    for (size_t r = 0; r < pooledRows.size(); ++r)
      for (size_t c = 0; c < pooledRows[r].size(); ++c) EXPECT_NEAR(pooledRows[r][c], expectedRows[r][c], 1e-5f);
    EXPECT_TRUE(pooledGradient.isApprox(expectedGradient, 1e-5f)) << threads;
    EXPECT_EQ(pooled.activePairs(), single.activePairs());
  }
  // The plain term with four threads is held to the same error and number of contacts.
  CollisionErrorFunction parallel(comb, 4);
  std::vector<std::vector<float>> parallelRows;
  VectorXf parallelGradient;
  EXPECT_NEAR(evaluate(parallel, parallelRows, parallelGradient), expectedError, 1e-6 * expectedError);
  EXPECT_EQ(parallelRows.size(), expectedRows.size());
}

TEST(CollisionErrorFunction, EmptyStateAndRowChecks) {
  const Character comb = makeComb(3);
  CollisionErrorFunctionTP term(comb, 2);
  // Four joints, the root and three teeth, with seven parameters each.
  const VectorXf p = VectorXf::Zero(28);
  const SkeletonState empty;
  VectorXf gradient = VectorXf::Ones(28);
  EXPECT_EQ(term.getGradient(p, empty, gradient), 0.0);
  // Without joint states the term returns 0 and leaves the gradient as it was, ones included.
  EXPECT_EQ(gradient, VectorXf::Ones(28));
  // The pooled term accepts more rows than pairs and leaves the extra rows alone.
  MatrixXf jacobian = MatrixXf::Constant(5, 28, 7.0f);
  VectorXf residual = VectorXf::Constant(5, 7.0f);
  // Starts at -1 to show that the call writes the count even when there are no contacts.
  int used = -1;
  const SkeletonState rest(comb.parameterTransform.apply(p), comb.skeleton);
  EXPECT_EQ(term.getJacobian(p, rest, jacobian, residual, used), 0.0);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(residual[4], 7.0f);
}

TEST(CollisionErrorFunctionDeathTest, ChecksRowsAndThreads) {
  const Character comb = makeComb(3);
  CollisionErrorFunction term(comb, 1);
  // Four rows for three pairs: the plain term demands the exact number, unlike the pooled one.
  MatrixXf jacobian = MatrixXf::Zero(4, 28);
  VectorXf residual = VectorXf::Zero(4);
  int used = 0;
  const SkeletonState rest(comb.parameterTransform.apply(VectorXf::Zero(28)), comb.skeleton);
  EXPECT_DEATH(term.getJacobian(VectorXf::Zero(28), rest, jacobian, residual, used),
               "Jacobian rows mismatch: Actual 4, Expected 3");
  EXPECT_DEATH(CollisionErrorFunctionTP(comb, 0), "Check 'numThreads > 0' failed");
}

}  // namespace
}  // namespace kinetra

/*
 * Pins down the exact rows, weights and edge cases of the single error terms, and then how the
 * skeleton solver function combines them. Most tests evaluate a three-joint arm at its zero pose,
 * where the expected numbers follow from a few lengths and constants. Error, gradient and Jacobian
 * are asked for separately, since they may treat disabled parameters or unusual weights
 * differently. Jacobian buffers are sized by the caller, and some are filled with ones beforehand
 * to show which entries a term overwrites.
 */
#include "kinetra/limit_error_function.h"
#include "kinetra/marker_constraints.h"
#include "kinetra/model_parameters_error_function.h"
#include "kinetra/pose_prior_error_function.h"
#include "kinetra/solver_function.h"

#include "support/test_characters.h"

#include <gtest/gtest.h>

namespace kinetra {
namespace {

using research::MarkerConstraint;
using research::MarkerConstraintType;
using research::MarkerErrorFunction;

// The state is computed from the two members above it, so the declaration order matters. It is not
// refreshed when a test changes parameters. The 21 parameters are seven for each of the three
// joints. The aliases below give the test groups their own names on this one fixture.
struct ArmFixture : ::testing::Test {
  Character arm = testing::makeArm();
  VectorXf parameters = VectorXf::Zero(21);
  SkeletonState state{arm.parameterTransform.apply(parameters), arm.skeleton};
};

using MarkerTerm = ArmFixture;

TEST_F(MarkerTerm, EmptyListAndSkippedConstraints) {
  MarkerErrorFunction term(arm.skeleton, arm.parameterTransform);
  MatrixXf jacobian = MatrixXf::Zero(5, 21);
  VectorXf residual = VectorXf::Zero(5);
  int used = 0;
  EXPECT_EQ(term.getJacobianSize(), 0u);
  EXPECT_EQ(term.getJacobian(parameters, state, jacobian, residual, used), 0.0);
  // With no constraints at all, used comes back as the height of the buffer, 5, although
  // getJacobianSize is 0.
  EXPECT_EQ(used, 5);

  // A zero-weight Position takes no rows: the Plane after it writes row 0.
  MarkerConstraint off;
  // No weight is assigned, so this constraint depends on the default being zero.
  off.type = MarkerConstraintType::Position;
  off.parent = 2;
  off.data.position.target = Vector3f(1, 1, 1);
  MarkerConstraint plane;
  plane.type = MarkerConstraintType::Plane;
  plane.parent = 2;
  plane.weight = 1;
  plane.data.plane.normal = Vector3f(1, 0, 0);
  plane.data.plane.d = 50;
  term.constraints = {off, plane};
  // The size counts three rows for the Position and one for the Plane whatever their weights, so
  // it is an upper bound on the rows written.
  EXPECT_EQ(term.getJacobianSize(), 4u);
  term.getJacobian(parameters, state, jacobian, residual, used);
  // The wrist is at x = 55 and the plane at 50, a distance of 5. The row is scaled by the square
  // root of weight times 0.0001, that is 0.01, so the residual is 0.05.
  EXPECT_FLOAT_EQ(residual[0], 5 * std::sqrt(0.0001f));
  EXPECT_EQ(residual[1], 0.0f);
}

TEST_F(MarkerTerm, HalfPlaneAboveAndDirectionClamped) {
  MarkerErrorFunction term(arm.skeleton, arm.parameterTransform);
  MarkerConstraint half;
  half.type = MarkerConstraintType::HalfPlane;
  half.parent = 2;
  half.weight = 1;
  half.data.plane.normal = Vector3f(1, 0, 0);
  half.data.plane.d = 10;  // the wrist at x = 55 is on the free side
  MarkerConstraint direction;
  direction.type = MarkerConstraintType::Direction;
  direction.parent = 1;
  direction.weight = 1;
  direction.data.direction.direction = Vector3f(1, 0, 0);
  // In the zero pose the joint leaves (1, 0, 0) unrotated, so the product with this target comes
  // out slightly above 1. Error and gradient can only be exactly zero if the term limits that
  // value to 1.
  direction.data.direction.target = Vector3f(1.0000001f, 0, 0);
  term.constraints = {half, direction};
  EXPECT_EQ(term.getError(parameters, state), 0.0);
  VectorXf gradient = VectorXf::Zero(21);
  term.getGradient(parameters, state, gradient);
  EXPECT_EQ(gradient, VectorXf::Zero(21));
}

TEST_F(MarkerTerm, BuildersFillTheRecords) {
  MarkerErrorFunction term(arm.skeleton, arm.parameterTransform);
  KYXBodyTracking::MarkerDefinition marker;
  marker.jointIndex = 2;
  marker.positionOffset = Vector3f(1, 2, 3);
  marker.orientationWeight = 2;
  marker.positionWeight = 3;
  marker.axisWeight = 4;
  KYXBodyTracking::MarkerTarget target;
  target.position = Vector3f(5, 6, 7);
  target.confidence = 0.5f;
  // Appends two records, orientation first and position second, each weight multiplied by the
  // confidence: 2 * 0.5 = 1 and 3 * 0.5 = 1.5. The two builders that follow take no confidence, so
  // the axis weight 4 and the position weight 3 arrive unchanged.
  research::addPoseConstraints(marker, target, term);
  research::addDirectionConstraint(marker, Vector3f(0, 1, 0), Vector3f(1, 0, 0), term);
  research::addProjectionConstraint(marker, research::groundProjection(), Vector2f(10, -5), term);
  ASSERT_EQ(term.constraints.size(), 4u);
  EXPECT_EQ(term.constraints[0].type, MarkerConstraintType::Orientation);
  EXPECT_EQ(term.constraints[0].weight, 1.0f);
  EXPECT_EQ(term.constraints[0].offset, Vector3f::Zero());
  EXPECT_EQ(term.constraints[1].type, MarkerConstraintType::Position);
  EXPECT_EQ(term.constraints[1].weight, 1.5f);
  EXPECT_EQ(term.constraints[1].offset, Vector3f(1, 2, 3));
  EXPECT_EQ(term.constraints[2].weight, 4.0f);
  EXPECT_EQ(term.constraints[3].weight, 3.0f);
  // The ground projection drops the height 170 and sets the depth to 1. Dividing by the depth then
  // leaves x and z as they are, (10, -5), in the same units as the target above.
  const Vector4f projected = research::groundProjection() * Vector4f(10, 170, -5, 1);
  EXPECT_EQ(projected, Vector4f(10, -5, 1, 1));
}

TEST_F(MarkerTerm, OrientationAtItsTargetHasZeroRows) {
  MarkerErrorFunction term(arm.skeleton, arm.parameterTransform);
  MarkerConstraint c;
  c.type = MarkerConstraintType::Orientation;
  c.parent = 1;
  c.weight = 1;
  c.data.orientation.offsetRotation = Quaternionf(Eigen::AngleAxisf(0.5f, Vector3f::UnitZ()));
  // Joint 1 has no rotation in the zero pose, so its world rotation times the offset equals the
  // target.
  c.data.orientation.target = c.data.orientation.offsetRotation;
  term.constraints = {c};
  MatrixXf jacobian = MatrixXf::Zero(9, 21);
  // Starting from ones makes the final check meaningful: all nine rows must be written as zero,
  // not merely left alone.
  VectorXf residual = VectorXf::Ones(9);
  int used = 0;
  EXPECT_EQ(term.getJacobian(parameters, state, jacobian, residual, used), 0.0);
  EXPECT_EQ(residual, VectorXf::Zero(9));
}

using LimitTerm = ArmFixture;

TEST_F(LimitTerm, RowsAndInactiveLimits) {
  ParameterLimits limits(4);
  limits[0].type = LimitType::MinMax;
  limits[0].data.minMax = {3, Vector2f(-1, 1)};  // inside
  limits[1].type = LimitType::MinMaxJointPassive;
  limits[2].type = LimitType::Linear;
  // With both parameters at 0 only the constant 3 is left, so this limit is worth 10 * 3^2 = 90.
  limits[2].data.linear = {4, 5, 1, 3};
  limits[3].type = LimitType::MinMax;
  limits[3].data.minMax = {6, Vector2f(1, 2)};
  for (ParameterLimit& l : limits) l.weight = 1;
  LimitErrorFunction term(arm.skeleton, arm.parameterTransform, limits);
  // One row for each MinMax limit and one for the Linear limit; the passive kind takes none.
  EXPECT_EQ(term.getJacobianSize(), 3u);
  // Linear with both parameters disabled: no error, but the gradient still reports it.
  term.enabledParameters = ParameterSet().set(6);
  // Only parameter 6 is enabled. It is 0 and its lower bound is 1, which gives 10 * 1^2 = 10. The
  // gradient call returns the 90 of the Linear limit as well, but writes nothing into column 4.
  // Column 6 gets 2 * 10 * (0 - 1) = -20.
  EXPECT_DOUBLE_EQ(term.getError(parameters, state), 10.0);
  VectorXf gradient = VectorXf::Zero(21);
  EXPECT_DOUBLE_EQ(term.getGradient(parameters, state, gradient), 10.0 + 90.0);
  EXPECT_EQ(gradient[4], 0.0f);
  EXPECT_FLOAT_EQ(gradient[6], -20.0f);
}

TEST_F(LimitTerm, UnknownKindThrows) {
  ParameterLimits limits(1);
  limits[0].type = static_cast<LimitType>(9);
  // Construction accepts the unknown kind. The exception comes only when the limits are sized or
  // evaluated, which is why this line stands outside the EXPECT_THROW checks.
  LimitErrorFunction term(arm.skeleton, arm.parameterTransform, limits);
  EXPECT_THROW(term.getJacobianSize(), std::runtime_error);
  EXPECT_THROW(term.getError(parameters, state), std::runtime_error);
}

TEST_F(LimitTerm, IndexEqualToTheSizeIsRefused) {
  ParameterLimits limits(1);
  limits[0].type = LimitType::MinMax;
  // The arm has parameters 0 to 20, so 21 is the first index out of range. Joint 3 with channel 0
  // further down reaches the same index, 3 * 7 + 0. The expected texts are regular expressions,
  // hence the escaped parentheses.
  limits[0].data.minMax = {21, Vector2f(0, 1)};
  LimitErrorFunction term(arm.skeleton, arm.parameterTransform, limits);
  EXPECT_DEATH(term.getError(parameters, state), "Check 'data.parameterIndex <= static_cast<size_t>\\(params.size\\(\\)\\)' failed");
  limits[0].type = LimitType::MinMaxJoint;
  limits[0].data.minMaxJoint = {3, 0, Vector2f(0, 1)};
  LimitErrorFunction joints(arm.skeleton, arm.parameterTransform, limits);
  EXPECT_DEATH(joints.getError(parameters, state), "parameterIndex <= \\(size_t\\)state.jointParameters.size\\(\\)");
}

TEST_F(LimitTerm, EllipsoidOnItsOwnJointHasNoDerivatives) {
  ParameterLimits limits(1);
  limits[0].type = LimitType::Ellipsoid;
  limits[0].weight = 1;
  // A reference into the list, so later edits through e change limits[0] itself. The second half
  // of the test builds a new term from the edited list.
  LimitEllipsoid& e = limits[0].data.ellipsoid;
  e.ellipsoid = Affine3f(Eigen::Scaling(2.0f));
  e.ellipsoidInv = e.ellipsoid.inverse();
  e.offset = Vector3f(5, 0, 0);
  // Point and ellipsoid share joint 1, so moving the skeleton carries both along and their
  // distance stays the same. The point at 5 is outside the radius of 2, so there is an error, yet
  // the Jacobian must be all zero.
  e.parent = e.ellipsoidParent = 1;
  LimitErrorFunction term(arm.skeleton, arm.parameterTransform, limits);
  MatrixXf jacobian = MatrixXf::Zero(3, 21);
  VectorXf residual = VectorXf::Zero(3);
  int used = 0;
  EXPECT_GT(term.getJacobian(parameters, state, jacobian, residual, used), 0.0);
  EXPECT_EQ(used, 3);
  EXPECT_EQ(jacobian, MatrixXf::Zero(3, 21));
  e.offset.setZero();  // at the centre: the projection is the centre itself
  LimitErrorFunction centre(arm.skeleton, arm.parameterTransform, limits);
  EXPECT_EQ(centre.getError(parameters, state), 0.0);
}

using PosePriorTerm = ArmFixture;

TEST_F(PosePriorTerm, ReadsTheLayoutAndPicksTheBestComponent) {
  const std::vector<uint8_t> bytes = testing::makePosePriorBytes({"elbow_rz", "nothing"}, 2);
  PosePriorModel model = loadPosePrior(bytes.data(), bytes.size());
  EXPECT_EQ(model.dimension, 2u);
  EXPECT_EQ(model.componentCount, 2u);
  EXPECT_EQ(model.names[1], "nothing");
  // The factor is upper triangular with U^T U equal to the inverse covariance, which lets the term
  // form its residual as a matrix product.
  const MatrixXf u = model.inverseCovarianceFactors[1];
  EXPECT_TRUE((u.transpose() * u).isApprox(model.inverseCovariances[1], 1e-4f));
  EXPECT_EQ(u(1, 0), 0.0f);
  EXPECT_EQ(loadPosePrior(bytes.data(), bytes.size() - 1).dimension, 0u) << "a cut block reads as empty";

  PosePriorErrorFunction term(arm.skeleton, arm.parameterTransform);
  EXPECT_EQ(term.getError(parameters, state), 0.0) << "no mapping yet";
  // Copied out before the model is moved into the term on the next line, after which it must not
  // be read.
  const VectorXf mean0 = model.means.row(0).transpose();
  term.setPosePrior(std::move(model));
  // The name elbow_rz belongs to joint 1, channel 5, so its index is 1 * 7 + 5 = 12. A name
  // without a match keeps its place in the list as kInvalidIndex.
  EXPECT_EQ(term.priorToModel, (std::vector<size_t>{12, kInvalidIndex}));
  VectorXf atMean = parameters;
  atMean[12] = mean0[0];
  const VectorXf pose = term.priorPose(atMean);
  EXPECT_EQ(pose[12], mean0[0]);
  // With the other parameters at zero, a sum equal to the one mapped value shows that nothing else
  // was filled in.
  EXPECT_EQ(pose.sum(), mean0[0]);
  // Filled with ones so that clearing the columns without a mapping can be seen.
  MatrixXf jacobian = MatrixXf::Ones(2, 21);
  VectorXf residual = VectorXf::Zero(2);
  int used = 0;
  term.getJacobian(atMean, state, jacobian, residual, used);
  EXPECT_EQ(used, 2);
  EXPECT_EQ(jacobian.col(0), Eigen::Vector2f::Zero()) << "unmapped columns are cleared";
  EXPECT_LE(term.logProbability(atMean), 0.0);
}

using ModelParameterTerm = ArmFixture;

TEST_F(ModelParameterTerm, WeightsEnabledSetAndSizes) {
  ModelParametersErrorFunction term(arm.skeleton, arm.parameterTransform);
  // Targets and weights have not been set yet, and the term must then count as zero.
  EXPECT_EQ(term.getError(parameters, state), 0.0);
  term.targetParameters = VectorXf::Constant(21, 1.0f);
  term.targetWeights = VectorXf::Zero(21);
  term.targetWeights[0] = 2;
  term.targetWeights[1] = -1;
  term.targetWeights[2] = 3;
  term.enabledParameters = ParameterSet::all().reset(2);
  EXPECT_EQ(term.getJacobianSize(), 2u);
  // Parameter 0 gives (2 * 1)^2 = 4 and parameter 1 gives (-1 * 1)^2 = 1, while parameter 2 is
  // disabled. The long constant is 0.1f widened to double; a plain 0.1 would miss the tolerance of
  // 1e-9.
  EXPECT_NEAR(term.getError(parameters, state), (4 + 1) * 0.10000000149011612, 1e-9);
  MatrixXf jacobian = MatrixXf::Zero(2, 21);
  VectorXf residual = VectorXf::Zero(2);
  int used = 0;
  term.getJacobian(parameters, state, jacobian, residual, used);
  EXPECT_EQ(used, 1) << "negative weights add error but no row; disabled parameters nothing";
}

using SolverFunctionTest = ArmFixture;

TEST_F(SolverFunctionTest, PaddedRowsInactiveTermsAndEnabledSets) {
  SkeletonSolverFunction function(arm.skeleton, arm.parameterTransform);
  ModelParametersErrorFunction a(arm.skeleton, arm.parameterTransform), off(arm.skeleton, arm.parameterTransform);
  a.targetParameters = VectorXf::Constant(21, 0.5f);
  a.targetWeights = VectorXf::Zero(21);
  // Thirteen weights of one give thirteen rows, which the solver function pads to 16. The last
  // three rows must be zero so that they do not affect the normal equations.
  a.targetWeights.head(13).setOnes();
  // A negative term weight makes the term inactive: it adds no rows, but it still receives the
  // enabled set further down.
  off.weight = -1;
  function.addErrorFunction(&a);
  function.addErrorFunction(&off);
  MatrixXf jacobian;
  VectorXf residual;
  size_t rows = 0;
  function.getJacobian(parameters, jacobian, residual, rows);
  EXPECT_EQ(rows, 16u);
  EXPECT_EQ(jacobian.rows(), 16);
  EXPECT_EQ(residual.tail(3), Eigen::Vector3f::Zero());
  // getError goes through single precision; getGradient does not.
  VectorXf gradient;
  const double exact = function.getGradient(parameters, gradient);
  EXPECT_EQ(function.getError(parameters), static_cast<double>(static_cast<float>(exact)));

  // The highest enabled index is 5, so the normal matrix shrinks to 6 by 6. Its last diagonal
  // entry is the weight squared times 0.1.
  function.setEnabledParameters(ParameterSet().set(5));
  EXPECT_EQ(function.getActiveParameterEnd(), 6u);
  EXPECT_EQ(off.enabledParameters, ParameterSet().set(5));
  MatrixXf jtj;
  VectorXf jtr;
  function.getJtJR(parameters, jtj, jtr);
  EXPECT_EQ(jtj.rows(), 6);
  EXPECT_FLOAT_EQ(jtj(5, 5), 0.1f);
  // Index 30 lies beyond the 21 parameters, so the active range is empty rather than 31.
  function.setEnabledParameters(ParameterSet().set(30));
  EXPECT_EQ(function.getActiveParameterEnd(), 0u);

  // The terms' own normal equations carry the factor 2 of dE = 2 J^T r.
  function.setEnabledParameters(ParameterSet::all());
  MatrixXf hessian;
  VectorXf halfGradient;
  function.getSolverDerivatives(parameters, hessian, halfGradient);
  function.getJtJR(parameters, jtj, jtr);
  // Only the lower triangles are compared, so callers should not read the upper half on the
  // strength of this test.
  EXPECT_TRUE(hessian.triangularView<Eigen::Lower>().toDenseMatrix().isApprox(
      2.0f * jtj.triangularView<Eigen::Lower>().toDenseMatrix()));
  EXPECT_TRUE(halfGradient.isApprox(2.0f * jtr));

  // Three values are enough here, because the update is a plain subtraction that does not need the
  // full parameter count.
  VectorXf p = Eigen::Vector3f(1, 2, 3);
  function.updateParameters(p, Eigen::Vector3f::Constant(0.5f));
  EXPECT_EQ(p, Eigen::Vector3f(0.5f, 1.5f, 2.5f));
  EXPECT_THROW(function.getHessian(parameters, jtj), std::runtime_error);
}

}  // namespace
}  // namespace kinetra

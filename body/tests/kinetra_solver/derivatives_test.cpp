// Every error term against finite differences of its own error, and its Jacobian
// against its gradient (E = r.r and dE = 2 J^T r, up to the factors the terms state).
#include "kinetra/collision_error_function.h"
#include "kinetra/limit_error_function.h"
#include "kinetra/marker_error_function.h"
#include "kinetra/model_parameters_error_function.h"
#include "kinetra/pose_prior_error_function.h"

#include "support/test_characters.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kinetra {
namespace {

using research::MarkerConstraint;
using research::MarkerConstraintType;
using research::MarkerErrorFunction;

// One row of the table that the test loops over. The character is held by reference, so it has to
// outlive the row; body() and crossing() return statics, which do. The defaults on the last two
// fields let a term with an exact Jacobian and no radius parameters be written with three values.
struct TermCase {
  const char* name;
  const Character& character;
  std::function<std::unique_ptr<SkeletonErrorFunction>(const Character&)> make;
  // The Jacobian's 2 J^T r over the gradient: 1 for exact rows, 2 for the collision term.
  float jacobianFactor = 1.0f;
  // Parameters that also change radii, which the collision derivatives hold fixed.
  std::vector<Eigen::Index> radiusColumns = {};
};

// Built once on first use and then kept at a fixed address. poseFor relies on that address to tell
// this character from the crossing capsules, so returning a fresh copy here would change the pose
// it picks.
const Character& body() {
  static const Character character = testing::makeBody();
  return character;
}

const Character& crossing() {
  static const Character character = testing::makeCrossingCapsules();
  return character;
}

// Ties the term to body(), whatever character the table row names, so marker cases must use
// body(). The term weight 3 and constraint weight 2 both differ from 1: a derivative that dropped
// either one would no longer match the finite differences. The weight set by the caller is
// overwritten.
std::unique_ptr<SkeletonErrorFunction> marker(MarkerConstraint c) {
  auto term = std::make_unique<MarkerErrorFunction>(body().skeleton, body().parameterTransform);
  term->weight = 3.0f;
  c.weight = 2.0f;
  term->constraints.push_back(c);
  return term;
}

// Fills only the fields shared by the marker types. The caller must then write the member of
// c.data that belongs to the type, before passing the record to marker().
MarkerConstraint constraint(MarkerConstraintType type, size_t parent, Vector3f offset) {
  MarkerConstraint c;
  c.type = type;
  c.parent = parent;
  c.offset = offset;
  return c;
}

// The rows hold factories rather than terms, so nothing is evaluated until the test calls make.
// The marker rows ignore the character argument because marker() goes to body() itself.
std::vector<TermCase> cases() {
  std::vector<TermCase> all;
  all.push_back({"Position", body(), [](const Character&) {
                   auto c = constraint(MarkerConstraintType::Position, testing::kBodyLeftWrist, Vector3f(3, 1, 0));
                   c.data.position.target = Vector3f(40, 120, 30);
                   return marker(c);
                 }});
  all.push_back({"Plane", body(), [](const Character&) {
                   auto c = constraint(MarkerConstraintType::Plane, testing::kBodyHead, Vector3f(1, 2, 3));
                   c.data.plane.normal = Vector3f(0.3f, 0.9f, 0.3f).normalized();
                   c.data.plane.d = 100;
                   return marker(c);
                 }});
  all.push_back({"HalfPlane", body(), [](const Character&) {
                   auto c = constraint(MarkerConstraintType::HalfPlane, testing::kBodyRightWrist, Vector3f::Zero());
                   c.data.plane.normal = Vector3f(0, 1, 0);
                   // A half plane costs nothing once the point lies beyond d along the normal.
                   // Setting d as high as 400 keeps the wrist on the penalised side; on the free
                   // side the gradient would be zero and the test would stop at its non-zero
                   // check.
                   c.data.plane.d = 400;
                   return marker(c);
                 }});
  all.push_back({"JointPlane", body(), [](const Character&) {
                   auto c = constraint(MarkerConstraintType::JointPlane, testing::kBodyLeftWrist, Vector3f(2, 3, 1));
                   c.data.jointPlane.normal = Vector3f(0.2f, 1, 0.4f).normalized();
                   c.data.jointPlane.point = Vector3f(10, 90, 20);
                   return marker(c);
                 }});
  all.push_back({"Projection", body(), [](const Character&) {
                   auto c = constraint(MarkerConstraintType::Projection, testing::kBodyHead, Vector3f(0, 5, 0));
                   Matrix4f projection = Matrix4f::Identity();
                   // A point (x, y, z) gets depth z + 300. A head at (15, 120, 0), for instance,
                   // would land on (15 / 300, 120 / 300) = (0.05, 0.4), the scale on which the
                   // target is given.
                   projection(2, 3) = 300;  // keeps the depth well away from zero
                   c.data.projection.projection = projection;
                   c.data.projection.target = Vector2f(0.05f, 0.4f);
                   return marker(c);
                 }});
  all.push_back({"Orientation", body(), [](const Character&) {
                   auto c = constraint(MarkerConstraintType::Orientation, testing::kBodyRightWrist, Vector3f::Zero());
                   c.data.orientation.offsetRotation = Quaternionf(Eigen::AngleAxisf(0.4f, Vector3f::UnitY()));
                   c.data.orientation.target = Quaternionf(Eigen::AngleAxisf(1.0f, Vector3f(1, 2, 3).normalized()));
                   return marker(c);
                 }});
  all.push_back({"Direction (non-unit local direction)", body(), [](const Character&) {
                   auto c = constraint(MarkerConstraintType::Direction, testing::kBodyLeftWrist, Vector3f::Zero());
                   // This vector has length 5 while the target has length 1, so a derivative that
                   // assumed a unit local direction would be off by that factor.
                   c.data.direction.direction = Vector3f(0, 3, 4);
                   c.data.direction.target = Vector3f(1, 0.2f, 0.3f).normalized();
                   return marker(c);
                 }});
  all.push_back({"PosePrior", body(), [](const Character& character) {
                   auto term = std::make_unique<PosePriorErrorFunction>(character.skeleton, character.parameterTransform);
                   // The last name matches no model parameter, so one dimension of the prior stays
                   // unmapped and the derivatives must cope with the gap.
                   const std::vector<std::string> names{"b_root_ry", "b_spine1_rx", "b_spine1_rz", "b_l_arm_ry", "unknown"};
                   const std::vector<uint8_t> bytes = testing::makePosePriorBytes(names, 3);
                   term->setPosePrior(loadPosePrior(bytes.data(), bytes.size()));
                   term->weight = 50;
                   return std::unique_ptr<SkeletonErrorFunction>(std::move(term));
                 }});
  all.push_back({"Limits", body(), [](const Character& character) {
                   ParameterLimits limits(5);
                   limits[0].type = LimitType::MinMax;
                   // poseFor keeps body parameters within 0.15 of zero, so parameter 3 is below
                   // the lower bound of 0.5 and the limit is active. A range around zero would
                   // contribute no derivative.
                   limits[0].data.minMax = {3, Vector2f(0.5f, 1)};
                   limits[1].type = LimitType::MinMaxJoint;
                   limits[1].data.minMaxJoint = {testing::kBodyLeftWrist, 4, Vector2f(-1, -0.5f)};
                   limits[2].type = LimitType::Linear;
                   limits[2].data.linear = {7, 9, 1.5f, 0.2f};
                   // A sphere of radius 5 at the left forearm, holding a point of the wrist.
                   limits[3].type = LimitType::Ellipsoid;
                   limits[3].data.ellipsoid.ellipsoid = Affine3f(Eigen::Scaling(5.0f));
                   limits[3].data.ellipsoid.ellipsoid.translation() = Vector3f(20, 0, 0);
                   // The inverse is stored separately, so it has to be taken after the translation
                   // is set. Computed earlier, it would lack the shift by 20 and disagree with the
                   // forward transform.
                   limits[3].data.ellipsoid.ellipsoidInv = limits[3].data.ellipsoid.ellipsoid.inverse();
                   limits[3].data.ellipsoid.offset = Vector3f(3, 1, 0);
                   // The point and the ellipsoid hang on different joints. On a shared joint they
                   // would move together and the limit would have no derivative to check.
                   limits[3].data.ellipsoid.parent = testing::kBodyLeftWrist + 1;
                   limits[3].data.ellipsoid.ellipsoidParent = testing::kBodyLeftWrist - 1;
                   limits[4].type = LimitType::MinMaxJointPassive;
                   for (ParameterLimit& l : limits) l.weight = 2;
                   auto term = std::make_unique<LimitErrorFunction>(character.skeleton, character.parameterTransform, limits);
                   term->weight = 0.7f;
                   return std::unique_ptr<SkeletonErrorFunction>(std::move(term));
                 }});
  all.push_back({"ModelParameters", body(), [](const Character& character) {
                   auto term = std::make_unique<ModelParametersErrorFunction>(character.skeleton, character.parameterTransform);
                   const auto n = static_cast<Eigen::Index>(character.parameterTransform.numAllModelParameters());
                   term->targetParameters = VectorXf::LinSpaced(n, -0.3f, 0.3f);
                   // All weights are positive on purpose: a negative weight adds error without a
                   // Jacobian row, and the squared residual would then no longer equal the error.
                   term->targetWeights = VectorXf::LinSpaced(n, 0.5f, 2.0f);
                   return std::unique_ptr<SkeletonErrorFunction>(std::move(term));
                 }});
  // The columns 6, 13 and 20 are 7j + 6 for joints 0, 1 and 2. The factor 2 applies to 2 J^T r
  // only; the squared residual still has to equal the error.
  all.push_back({"Collision (radii held fixed, rows carry 2/d)", crossing(),
                 [](const Character& character) {
                   auto term = std::make_unique<CollisionErrorFunction>(character, 1);
                   term->weight = 4;
                   return std::unique_ptr<SkeletonErrorFunction>(std::move(term));
                 },
                 2.0f, {6, 13, 20}});
  return all;
}

// The sine gives repeatable, uneven values, so parameters differ in size and sign; p[0] is 0.15 *
// sin(0.3), about 0.044, for the body. The character is recognised by address, so a copy of body()
// would get the small amplitude.
VectorXf poseFor(const Character& character) {
  VectorXf p = VectorXf::Zero(static_cast<Eigen::Index>(character.parameterTransform.numAllModelParameters()));
  const float amplitude = &character == &body() ? 0.15f : 0.04f;
  for (Eigen::Index i = 0; i < p.size(); ++i) p[i] = amplitude * std::sin(1.7f * static_cast<float>(i) + 0.3f);
  // Lowers the second crossing capsule into the first.
  if (&character == &crossing()) p[15] = -2.0f;
  return p;
}

// Rebuilds the skeleton state from p for each evaluation. Terms that read joint transforms would
// not notice a change in p alone, and their numeric derivative would come out as zero.
double errorAt(SkeletonErrorFunction& term, const Character& character, const VectorXf& p) {
  const SkeletonState state(character.parameterTransform.apply(p), character.skeleton);
  return term.getError(p, state);
}

TEST(ErrorTermDerivatives, GradientJacobianAndFiniteDifferencesAgree) {
  for (const TermCase& c : cases()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<SkeletonErrorFunction> term = c.make(c.character);
    const VectorXf p = poseFor(c.character);
    const auto n = p.size();
    const SkeletonState state(c.character.parameterTransform.apply(p), c.character.skeleton);

    const double error = term->getError(p, state);
    VectorXf gradient = VectorXf::Zero(n);
    EXPECT_NEAR(term->getGradient(p, state, gradient), error, 1e-5 * std::abs(error) + 1e-9);
    // Without this check a term that is inactive in the chosen pose would pass, since the
    // comparisons below would reduce to zero against zero.
    ASSERT_GT(gradient.norm(), 0.0f) << "the case must exercise its derivatives";

    // The reported size may exceed the rows a term really writes. Both buffers start at zero, so
    // unused rows add nothing to the squared residual or to J^T r.
    const auto rows = static_cast<Eigen::Index>(term->getJacobianSize());
    MatrixXf jacobian = MatrixXf::Zero(rows, n);
    VectorXf residual = VectorXf::Zero(rows);
    int used = 0;
    const double jacobianError = term->getJacobian(p, state, jacobian, residual, used);
    EXPECT_NEAR(jacobianError, error, 1e-4 * std::abs(error) + 1e-9);
    EXPECT_NEAR(residual.squaredNorm(), error, 1e-4 * std::abs(error) + 1e-9);
    const VectorXf fromJacobian = 2.0f * jacobian.transpose() * residual;
    EXPECT_LE((fromJacobian - c.jacobianFactor * gradient).norm(), 2e-3f * gradient.norm());

    VectorXf numeric(n);
    // Coordinates near 100 have a float spacing of about 8e-6, so a much smaller step would drown
    // in rounding, while a much larger one would let curvature show in the central difference.
    const float h = 1e-3f;
    for (Eigen::Index i = 0; i < n; ++i) {
      VectorXf plus = p, minus = p;
      plus[i] += h;
      minus[i] -= h;
      numeric[i] = static_cast<float>((errorAt(*term, c.character, plus) - errorAt(*term, c.character, minus)) / (2.0 * h));
    }
    // Copying the analytic value makes these entries cancel in the norm below. The Jacobian
    // comparison above still covers them.
    for (Eigen::Index column : c.radiusColumns) numeric[column] = gradient[column];
    // Ten times looser than the Jacobian check, because differencing two nearly equal errors loses
    // digits.
    EXPECT_LE((numeric - gradient).norm(), 2e-2f * gradient.norm() + 1e-6f);
  }
}

}  // namespace
}  // namespace kinetra

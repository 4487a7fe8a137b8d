/*
 * Checks the stopping rules, step sizes and recorded history of the Gauss-Newton solvers, then
 * lets them fit whole characters to marker targets. The loop tests use a scripted function whose
 * errors come from a queue and whose normal equations are constant, so the iteration count and the
 * step can be worked out by hand. The fitting tests instead pass a skeleton function that sums
 * error terms registered by pointer, so the terms have to stay alive until the solve is over.
 * History is enabled before solve and read afterwards, and the parameter vector is updated in
 * place.
 */
#include "kinetra/collision_error_function_tp.h"
#include "kinetra/limit_error_function.h"
#include "kinetra/marker_constraints.h"
#include "kinetra/model_parameters_error_function.h"
#include "kinetra/pose_prior_error_function.h"
#include "kinetra/solver.h"

#include "support/test_characters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <limits>

namespace kinetra {
namespace {

using research::MarkerConstraint;
using research::MarkerConstraintType;
using research::MarkerErrorFunction;

// A solver function that reports scripted errors and a unit normal system, so that
// the iteration loop can be checked on its own.
class ScriptedFunction : public SolverFunction {
 public:
  // All parameters count as active until setEnabledParameters narrows the range.
  explicit ScriptedFunction(size_t parameters, std::deque<double> errors = {})
      : parameters_(parameters), end_(parameters), errors_(std::move(errors)) {}

  // Uses up one scripted error per derivative evaluation. Once the queue is empty it keeps
  // returning 1.0, so a function without a script looks like one whose error never changes.
  double next() {
    if (errors_.empty()) return 1.0;
    const double e = errors_.front();
    errors_.pop_front();
    return e;
  }
  double getError(const VectorXf&) override { return lineSearchError; }
  double getGradient(const VectorXf&, VectorXf&) override { return next(); }
  // The diagonal is 0, 1, 0, 1 and so on, with a residual of ones. An odd column therefore gives
  // J^T J = 1 and J^T r = 1, an even one gives 0 for both and moves nowhere.
  double getJacobian(const VectorXf& p, MatrixXf& j, VectorXf& r, size_t& rows) override {
    rows = static_cast<size_t>(p.size());
    j = MatrixXf::Identity(p.size(), p.size());
    for (Eigen::Index i = 0; i < p.size(); ++i) j(i, i) = static_cast<float>(i % 2);  // odd parameters only
    r = VectorXf::Ones(p.size());
    return next();
  }
  void getHessian(const VectorXf&, MatrixXf&) override {}
  // Covers only the leading end_ parameters, the block that ends at the highest enabled index. The
  // scale on the diagonal lets a test make the matrix indefinite.
  double getJtJR(const VectorXf& p, MatrixXf& jtj, VectorXf& jtr) override {
    const auto a = static_cast<Eigen::Index>(end_);
    jtj = MatrixXf::Identity(a, a) * diagonal;
    jtr = VectorXf::Ones(a);
    (void)p;
    return next();
  }
  // Leaves its outputs untouched. The tests with 200 parameters get their system from getJtJR
  // instead, as the effect of diagonal on them shows.
  double getSparseJtJR(const VectorXf&, SparseMatrix&, VectorXf&) override { return 0; }
  double getSolverDerivatives(const VectorXf&, MatrixXf&, VectorXf&) override { return next(); }
  // The step is subtracted, which is why a right-hand side of ones gives negative parameters in
  // the tests below.
  void updateParameters(VectorXf& p, const VectorXf& delta) override { p -= delta; }
  // Sets the end to one past the highest enabled index: {0, 3} gives 4, an empty set gives 0.
  // Indices at or beyond parameters_ are never looked at.
  void setEnabledParameters(const ParameterSet& set) override {
    end_ = 0;
    for (size_t i = 0; i < parameters_; ++i)
      if (set.test(i)) end_ = i + 1;
  }
  void storeHistory(History&, size_t, size_t) override {}
  size_t getNumParameters() const override { return parameters_; }
  size_t getActiveParameterEnd() const override { return end_; }

  double lineSearchError = 1.0;
  float diagonal = 1.0f;

 private:
  size_t parameters_;
  size_t end_;
  std::deque<double> errors_;
};

SolverOptions options(size_t minIterations, size_t maxIterations, float threshold = 10.0f) {
  SolverOptions o;
  o.minIterations = minIterations;
  o.maxIterations = maxIterations;
  o.threshold = threshold;
  return o;
}

// With no iteration there is no error to return, so the result is the largest double. The
// parameters must stay as they were, and the history must still hold an iteration count of 0.
TEST(SolverLoop, NoIterations) {
  ScriptedFunction function(3);
  GaussNewtonSolver solver(options(0, 0), &function);
  solver.setHistoryEnabled(true);
  VectorXf p = VectorXf::Constant(3, 2.0f);
  EXPECT_EQ(solver.solve(p), std::numeric_limits<double>::max());
  EXPECT_EQ(p, VectorXf::Constant(3, 2.0f));
  EXPECT_EQ(solver.getHistory().at("iterations")(0, 0), 0.0f);
}

TEST(SolverLoop, StopsOnRelativeChangeAfterMinIterations) {
  struct Case {
    size_t minIterations;
    size_t maxIterations;
    std::deque<double> errors;
    float iterations;
    double result;
  };
  // The expected count is the zero-based index of the evaluation that ended the loop, or
  // maxIterations if nothing did. In the first row evaluation 1 differs from evaluation 0 by about
  // 1e-7, so the loop stops with count 1. In the second the same change is ignored until index 5.
  // In the third the drop from 5 to 0 continues and the repeated 0 stops at 2. A minimum of 30
  // does not override a maximum of 4, and NaN never counts as converged.
  const Case cases[] = {
      {0, 20, {1.0, 1.0000001}, 1, 1.0000001},
      {5, 20, {1.0, 1.0000001, 1.0, 1.0, 1.0, 1.0, 1.0}, 5, 1.0},
      {0, 20, {5.0, 0.0, 0.0}, 2, 0.0},
      {30, 4, {}, 4, 1.0},
      {0, 3, {std::nan(""), std::nan(""), std::nan("")}, 3, std::nan("")},
  };
  for (const Case& c : cases) {
    ScriptedFunction function(2, c.errors);
    GaussNewtonSolver solver(options(c.minIterations, c.maxIterations), &function);
    solver.setHistoryEnabled(true);
    VectorXf p = VectorXf::Zero(2);
    const double result = solver.solve(p);
    EXPECT_EQ(solver.getHistory().at("iterations")(0, 0), c.iterations) << c.errors.size();
    // NaN compares unequal to itself, so EXPECT_EQ could not accept the last row.
    if (std::isnan(c.result))
      EXPECT_TRUE(std::isnan(result));
    else
      EXPECT_EQ(result, c.result);
  }
}

TEST(SolverLoop, DenseAndSparsePathsRecordTheirHistory) {
  // These sizes sit on both sides of the switch: below 200 parameters the dense path records jtj,
  // from 200 on the sparse path records solver_err and jtr_norm. The norm of 200 ones is
  // sqrt(200), about 14.14.
  for (size_t n : {size_t{199}, size_t{200}}) {
    ScriptedFunction function(n);
    GaussNewtonSolver solver(options(0, 1), &function);
    solver.setHistoryEnabled(true);
    VectorXf p = VectorXf::Zero(static_cast<Eigen::Index>(n));
    solver.solve(p);
    const auto& history = solver.getHistory();
    EXPECT_EQ(history.count("jtj"), n < 200 ? 1u : 0u) << n;
    EXPECT_EQ(history.count("solver_err"), n < 200 ? 0u : 1u) << n;
    if (n >= 200) {
      EXPECT_EQ(history.at("solver_err")(0, 0), 0.0f);
      EXPECT_FLOAT_EQ(history.at("jtr_norm")(0, 0), std::sqrt(200.0f));
    }
    // Unit normal matrix plus 0.05 on the diagonal, right-hand side of ones.
    EXPECT_NEAR(p[0], -1.0f / 1.05f, 1e-5f) << n;
  }
}

TEST(SolverLoop, FailedSparseFactorizationTakesNoStep) {
  ScriptedFunction function(200);
  // Adding 0.05 to the diagonal gives -0.95, so the factorization fails. The failure is recorded
  // as solver_err 1, and the parameters must keep their exact value.
  function.diagonal = -1.0f;  // not positive definite, even regularised
  GaussNewtonSolver solver(options(0, 1), &function);
  solver.setHistoryEnabled(true);
  VectorXf p = VectorXf::Constant(200, 3.0f);
  solver.solve(p);
  EXPECT_EQ(solver.getHistory().at("solver_err")(0, 0), 1.0f);
  EXPECT_EQ(p, VectorXf::Constant(200, 3.0f));
}

TEST(SolverLoop, EnabledSubsets) {
  ScriptedFunction function(6);
  SubsetGaussNewtonSolver subset(options(0, 1), &function);
  subset.setEnabledParameters(ParameterSet().set(0).set(3));
  VectorXf p = VectorXf::Zero(6);
  subset.solve(p);
  // Only columns 0 and 3 are solved; column 0 of the scripted Jacobian is zero.
  EXPECT_EQ(p, (VectorXf(6) << 0, 0, 0, -1.0f / 1.05f, 0, 0).finished());

  // With nothing enabled there is no system to solve, and the call must return with the parameters
  // unchanged.
  ScriptedFunction none(6);
  SubsetGaussNewtonSolver empty(options(0, 1), &none);
  empty.setEnabledParameters(ParameterSet());
  p.setZero();
  empty.solve(p);
  EXPECT_EQ(p, VectorXf::Zero(6));

  ScriptedFunction leading(6);
  GaussNewtonSolver gaussNewton(options(0, 1), &leading);
  // Unlike the subset solver, this one works on the leading block, here columns 0 to 3 for the
  // enabled set {0, 3}. Only parameters 4 and 5 are certain to stay untouched, so only they are
  // checked.
  gaussNewton.setEnabledParameters(ParameterSet().set(0).set(3));
  p.setZero();
  gaussNewton.solve(p);
  EXPECT_EQ(leading.getActiveParameterEnd(), 4u);
  EXPECT_EQ(p.tail(2), VectorXf::Zero(2));
}

TEST(SolverLoop, LineSearchThatNeverAcceptsLeavesTheSmallestStep) {
  ScriptedFunction function(2, {1.0});
  // Trial steps always report 10 against a current error of 1, so none is accepted. The expected
  // factor 0.001953125 is 2^-9, nine halvings of the full step 1 / 1.05, and that last trial is
  // kept rather than undone.
  function.lineSearchError = 10.0;
  GaussNewtonSolverOptions o;
  o.maxIterations = 1;
  o.useLineSearch = true;
  GaussNewtonSolver solver(o, &function);
  VectorXf p = VectorXf::Zero(2);
  solver.solve(p);
  EXPECT_FLOAT_EQ(p[0], -0.001953125f / 1.05f);
}

TEST(SolverOptions, SubsetOptionsIgnoredByTheGaussNewtonSolver) {
  ScriptedFunction function(1);
  SubsetGaussNewtonSolverOptions o;
  o.maxIterations = 1;
  // If this value were used, the step would be 1 / (1 + 1) = 0.5 instead of 1 / 1.05, about 0.952.
  o.regularization = 1.0f;
  GaussNewtonSolver solver(o, &function);
  VectorXf p = VectorXf::Zero(1);
  solver.solve(p);
  EXPECT_NEAR(p[0], -1.0f / 1.05f, 1e-6f);  // its own regularisation stays 0.05
  EXPECT_EQ(solver.getMaxIterations(), 1u);
}

// The offset is left at its default, so the fitting tests can compare the translation of the joint
// directly with the target.
MarkerConstraint positionMarker(size_t joint, Vector3f target) {
  MarkerConstraint c;
  c.type = MarkerConstraintType::Position;
  c.parent = joint;
  c.weight = 1.0f;
  c.data.position.target = target;
  return c;
}

// Fits the arm's wrist to a reachable target with each solver.
TEST(Solvers, FitTheArmToAPositionMarker) {
  const Character arm = testing::makeArm();
  // Kinds 0 and 1 differ only in the last constructor argument; kind 2 is the subset solver.
  // Function, markers and parameters are rebuilt each time so that no solver starts from the
  // result of another.
  for (int kind = 0; kind < 3; ++kind) {
    SkeletonSolverFunction function(arm.skeleton, arm.parameterTransform);
    MarkerErrorFunction markers(arm.skeleton, arm.parameterTransform);
    const MarkerConstraint c = positionMarker(2, Vector3f(20, 30, 25));
    markers.constraints.push_back(c);
    markers.weight = 1000.0f;
    function.addErrorFunction(&markers);
    GaussNewtonSolverOptions o;
    o.maxIterations = 40;
    o.regularization = 0.001f;
    std::unique_ptr<Solver> solver;
    if (kind == 0) solver = std::make_unique<GaussNewtonSolver>(o, &function, true);
    if (kind == 1) solver = std::make_unique<GaussNewtonSolver>(o, &function, false);
    if (kind == 2) solver = std::make_unique<SubsetGaussNewtonSolver>(o, &function);
    // Enables channels 3 to 5 of each block of seven: 3 to 5, 10 to 12 and 17 to 19. The active
    // range then ends at 20 and still spans the translations, so the check below that they are
    // exactly zero is a real one for the leading-block solver.
    ParameterSet rotations;
    for (size_t j = 0; j < 3; ++j)
      for (size_t channel = 3; channel < 6; ++channel) rotations.set(j * 7 + channel);
    solver->setEnabledParameters(rotations);
    VectorXf p = VectorXf::Zero(21);
    solver->solve(p);
    const SkeletonState state(arm.parameterTransform.apply(p), arm.skeleton);
    EXPECT_LT((state.jointState[2].translation - c.data.position.target).norm(), 0.05f) << kind;
    EXPECT_EQ(p.head(3), VectorXf::Zero(3)) << "translations are not enabled";
  }
}

TEST(Solvers, SparsePathFitsALongChain) {
  // Thirty joints with seven parameters each pass the limit of 200, which selects the sparse path.
  // Reading solver_err below confirms it, since the dense path records no such entry and at()
  // would throw.
  const Character chain = testing::makeChain(30);  // 210 model parameters
  SkeletonSolverFunction function(chain.skeleton, chain.parameterTransform);
  MarkerErrorFunction markers(chain.skeleton, chain.parameterTransform);
  const MarkerConstraint c = positionMarker(29, Vector3f(80, 60, 20));
  markers.constraints.push_back(c);
  markers.weight = 1000.0f;
  function.addErrorFunction(&markers);
  GaussNewtonSolverOptions o;
  o.maxIterations = 30;
  o.regularization = 0.01f;
  GaussNewtonSolver solver(o, &function);
  solver.setHistoryEnabled(true);
  VectorXf p = VectorXf::Zero(210);
  solver.solve(p);
  EXPECT_EQ(solver.getHistory().at("solver_err")(0, 0), 0.0f);
  const SkeletonState state(chain.parameterTransform.apply(p), chain.skeleton);
  EXPECT_LT((state.jointState[29].translation - c.data.position.target).norm(), 0.1f);
}

// The 26-joint body to head and hand poses, with every kind of term taking part.
TEST(Solvers, FitTheBodyWithEveryTerm) {
  const Character body = testing::makeBody();
  const size_t n = body.parameterTransform.numAllModelParameters();
  SkeletonSolverFunction function(body.skeleton, body.parameterTransform);
  MarkerErrorFunction markers(body.skeleton, body.parameterTransform);
  testing::addBodyTargets(markers, true);
  markers.weight = 100.0f;
  PosePriorErrorFunction prior(body.skeleton, body.parameterTransform);
  const std::vector<uint8_t> bytes = testing::makePosePriorBytes({"b_spine1_rx", "b_spine1_rz", "b_neck_rx"}, 3);
  prior.setPosePrior(loadPosePrior(bytes.data(), bytes.size()));
  LimitErrorFunction limits(body.skeleton, body.parameterTransform, body.parameterLimits);
  ModelParametersErrorFunction modelParameters(body.skeleton, body.parameterTransform);
  modelParameters.targetParameters = VectorXf::Zero(static_cast<Eigen::Index>(n));
  // A light pull towards zero, far weaker than the marker weight of 100.
  modelParameters.targetWeights = VectorXf::Constant(static_cast<Eigen::Index>(n), 0.02f);
  CollisionErrorFunctionTP collisions(body, 2);
  // Guards the purpose of the test: without collision pairs the term would add nothing and the fit
  // would pass without it.
  ASSERT_GT(collisions.getJacobianSize(), 0u);
  // The element type has to be spelled out, because pointers to five different classes give no
  // common type to deduce.
  for (SkeletonErrorFunction* term : std::initializer_list<SkeletonErrorFunction*>{&markers, &prior, &limits, &modelParameters, &collisions})
    function.addErrorFunction(term);

  GaussNewtonSolverOptions o;
  o.maxIterations = 25;
  GaussNewtonSolver solver(o, &function);
  VectorXf p = VectorXf::Zero(static_cast<Eigen::Index>(n));
  // Has to be read before solve, which overwrites p.
  const double start = function.getError(p);
  solver.solve(p);
  const double end = function.getError(p);
  EXPECT_TRUE(std::isfinite(end));
  // The terms pull against each other, so the error is not expected to vanish. It must fall below
  // a twentieth of its start, with each target joint within 3 units.
  EXPECT_LT(end, 0.05 * start);
  const SkeletonState state(body.parameterTransform.apply(p), body.skeleton);
  for (const testing::BodyTarget& t : testing::kBodyTargets)
    EXPECT_LT((state.jointState[t.joint].translation - t.position).norm(), 3.0f) << t.joint;
}

}  // namespace
}  // namespace kinetra

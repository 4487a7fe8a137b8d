// One Gauss-Newton iteration and a full solve of the 26-joint body to head and hand
// targets with limits and collisions, against forming the same normal equations from
// the whole stacked Jacobian and factorising them with Eigen's dense LLT.
#include "kinetra/collision_error_function_tp.h"
#include "kinetra/limit_error_function.h"
#include "kinetra/solver.h"

#include "support/test_characters.h"

#include <benchmark/benchmark.h>

#include <Eigen/Cholesky>

namespace kinetra {
namespace {

struct BodyProblem {
  Character body = testing::makeBody();
  SkeletonSolverFunction function{body.skeleton, body.parameterTransform};
  research::MarkerErrorFunction markers{body.skeleton, body.parameterTransform};
  LimitErrorFunction limits{body.skeleton, body.parameterTransform, body.parameterLimits};
  CollisionErrorFunctionTP collisions{body, 1};
  VectorXf start = VectorXf::Zero(static_cast<Eigen::Index>(body.parameterTransform.numAllModelParameters()));

  BodyProblem() {
    testing::addBodyTargets(markers, false);
    markers.weight = 100.0f;
    function.addErrorFunction(&markers);
    function.addErrorFunction(&limits);
    function.addErrorFunction(&collisions);
  }
};

GaussNewtonSolverOptions options(size_t iterations) {
  GaussNewtonSolverOptions o;
  o.maxIterations = iterations;
  o.minIterations = iterations;
  return o;
}

void BM_BodyIteration(benchmark::State& state) {
  BodyProblem problem;
  GaussNewtonSolver solver(options(1), &problem.function);
  for (auto _ : state) {
    VectorXf p = problem.start;
    benchmark::DoNotOptimize(solver.solve(p));
  }
}
BENCHMARK(BM_BodyIteration)->Unit(benchmark::kMicrosecond);

// Baseline: the whole stacked Jacobian, its full normal matrix and Eigen's dense LLT.
void BM_BodyIterationDenseLltBaseline(benchmark::State& state) {
  BodyProblem problem;
  MatrixXf jacobian;
  VectorXf residual;
  for (auto _ : state) {
    VectorXf p = problem.start;
    size_t rows = 0;
    problem.function.getJacobian(p, jacobian, residual, rows);
    MatrixXf jtj = jacobian.transpose() * jacobian;
    jtj.diagonal().array() += 0.05f;
    const VectorXf step = Eigen::LLT<MatrixXf>(jtj).solve(jacobian.transpose() * residual);
    p -= step;
    benchmark::DoNotOptimize(p.data());
  }
}
BENCHMARK(BM_BodyIterationDenseLltBaseline)->Unit(benchmark::kMicrosecond);

void BM_BodySolve(benchmark::State& state) {
  BodyProblem problem;
  GaussNewtonSolver solver(options(static_cast<size_t>(state.range(0))), &problem.function);
  for (auto _ : state) {
    VectorXf p = problem.start;
    benchmark::DoNotOptimize(solver.solve(p));
  }
}
BENCHMARK(BM_BodySolve)->Arg(5)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kinetra

/*
 * Minimises an error over a parameter vector with Gauss-Newton steps. solve() copies the caller's
 * values into parameters, calls prepareSolve(), then repeats iterate() until the error settles or
 * maxIterations is reached, and copies the result back. An iterate() stores in error the value at
 * the point it starts from, solves (J^T J + regularization * I) x = J^T r, and has the solver
 * function subtract x, either at once or through lineSearch(). GaussNewtonSolverT solves for the
 * leading activeParameterEnd parameters, SubsetGaussNewtonSolverT for the enabled ones alone.
 */
#include "kinetra/solver.h"

#include <gsl/narrow>

#include <cmath>
#include <limits>

namespace kinetra {

// The function is read during construction and kept as a raw pointer, so it must not be null and
// must outlive the solver.
template <typename T>
SolverT<T>::SolverT(const SolverOptions& options, SolverFunctionT<T>* function)
    : numParameters(function->getNumParameters()),
      solverFunction(function),
      parameters(VectorX::Zero(gsl::narrow<int>(numParameters))),
      activeParameterEnd(gsl::narrow<int>(numParameters)) {
  SolverT<T>::setOptions(options);
}

template <typename T>
void SolverT<T>::setOptions(const SolverOptions& options) {
  minIterations = options.minIterations;
  maxIterations = options.maxIterations;
  threshold = options.threshold;
  diagnosticFlag = options.diagnosticFlag;
}

// The function has to receive the set before its active end is read, since the end depends on the
// set. The dirty flag forces a new symbolic analysis, as the system may change size.
template <typename T>
void SolverT<T>::setEnabledParameters(const ParameterSet& set) {
  activeParameters = set;
  sparsityPatternDirty = true;
  solverFunction->setEnabledParameters(set);
  activeParameterEnd = gsl::narrow<int>(solverFunction->getActiveParameterEnd());
}

template <typename T>
double SolverT<T>::solve(VectorX& params) {
  const auto iterations = static_cast<Eigen::Index>(maxIterations);
  if (historyEnabled) {
    history["parameters"] = MatrixX::Zero(static_cast<Eigen::Index>(numParameters), iterations);
    history["error"] = MatrixX::Zero(iterations, 1);
    history["iterations"] = MatrixX::Zero(1, 1);
  }
  XRLOG_CHECK_AS(params.size() == gsl::narrow<Eigen::DenseIndex>(numParameters),
                 "params.size() == gsl::narrow<Eigen::DenseIndex>(numParameters)", "");
  parameters = params;
  // Starting from the largest double makes the first relative change huge, so the first pass
  // cannot count as converged. With maxIterations 0 this value is also what the caller gets back,
  // with params unchanged.
  error = lastError = std::numeric_limits<double>::max();
  prepareSolve();
  iteration = 0;
  // The threshold counts float epsilons: 1000 gives about 1.19e-4, so going from an error of 10 to
  // 9.999, a relative change of about 1.0e-4, counts as converged.
  const double tolerance = static_cast<double>(threshold * std::numeric_limits<float>::epsilon());
  while (iteration < maxIterations) {
    iterate();
    // Both errors were measured before their iteration's step, so the step just taken is not yet
    // reflected here. The tiny float minimum keeps the division defined when the error is zero.
    const bool converged =
        tolerance >= std::abs(lastError - error) / (std::abs(error) + static_cast<double>(std::numeric_limits<float>::min()));
    if (historyEnabled) {
      history["parameters"].col(static_cast<Eigen::Index>(iteration)) = parameters;
      history["error"](static_cast<Eigen::Index>(iteration), 0) = static_cast<float>(error);
      solverFunction->storeHistory(history, iteration, maxIterations);
    }
    // Leaving here skips the increment, so iteration still holds the zero-based index of the last
    // pass.
    if (iteration >= minIterations && converged) break;
    lastError = error;
    ++iteration;
  }
  if (historyEnabled) history["iterations"](0, 0) = static_cast<float>(iteration);
  params = parameters;
  return error;
}

template <typename T>
template <typename Accept>
void SolverT<T>::lineSearch(const VectorX& delta, Accept&& accept) {
  // updateParameters() changes its argument in place, so each trial must start again from this
  // copy or the steps would add up. Ten halvings at most take alpha from 1 down to 1/512.
  const VectorX saved = parameters;
  float alpha = 1.0f;
  for (int trial = 0; trial < 10 && std::isnormal(alpha); ++trial) {
    parameters = saved;
    solverFunction->updateParameters(parameters, alpha * delta);
    if (accept(solverFunction->getError(parameters), alpha)) return;
    alpha *= 0.5f;
  }
}

template <typename T>
GaussNewtonSolverT<T>::GaussNewtonSolverT(const SolverOptions& options, SolverFunctionT<T>* function,
                                          bool jtjFromFunction_, bool sparseJtjFromFunction_)
    : SolverT<T>(options, function), jtjFromFunction(jtjFromFunction_), sparseJtjFromFunction(sparseJtjFromFunction_) {
  this->name = "GaussNewton";
  GaussNewtonSolverT<T>::setOptions(options);
}

template <typename T>
void GaussNewtonSolverT<T>::setOptions(const SolverOptions& options) {
  SolverT<T>::setOptions(options);
  // Plain SolverOptions update the shared settings and leave these two as they were.
  if (const auto* own = dynamic_cast<const GaussNewtonSolverOptions*>(&options)) {
    regularization = own->regularization;
    useLineSearch = own->useLineSearch;
  }
}

template <typename T>
void GaussNewtonSolverT<T>::prepareSolve() {
  // The value is latched here, so a regularization set while a solve is running takes effect at
  // the next solve.
  regularizationInForce = regularization;
  this->lastError = std::numeric_limits<double>::max();
  this->sparsityPatternDirty = true;
}

template <typename T>
bool GaussNewtonSolverT<T>::solveDense(VectorX& step) {
  const Eigen::Index a = this->activeParameterEnd;
  if (jtjFromFunction) {
    this->error = this->solverFunction->getJtJR(this->parameters, jtj, jtr);
  } else {
    size_t rows = 0;
    this->error = this->solverFunction->getJacobian(this->parameters, jacobian, residual, rows);
    // Just the lower triangle is filled in this branch, which is enough because the Cholesky
    // factorization below reads no other part.
    if (jtj.rows() != a) jtj.resize(a, a);
    const auto used = static_cast<Eigen::Index>(rows);
    const auto j = jacobian.topLeftCorner(used, a);
    jtj.template triangularView<Eigen::Lower>() = j.transpose() * j;
    jtr = j.transpose() * residual.head(used);
  }
  // A positive value keeps the matrix positive definite even when a Jacobian column is all zero.
  // Such a parameter then has a zero right-hand side and gets a zero step.
  jtj.diagonal().array() += regularizationInForce;
  const Eigen::LLT<MatrixX, Eigen::Lower> llt(jtj);
  // Entries from a on keep the zeros that iterate() put there, so parameters past the active end
  // do not move.
  step.head(a) = llt.solve(jtr);
  if (this->historyEnabled) {
    MatrixX& stored = this->history["jtj"];
    const auto iterations = static_cast<Eigen::Index>(this->maxIterations);
    if (stored.rows() != iterations * a || stored.cols() != a) stored.resize(iterations * a, a);
    stored.block(static_cast<Eigen::Index>(this->iteration) * a, 0, a, a) = jtj;
  }
  return true;
}

template <typename T>
bool GaussNewtonSolverT<T>::solveSparse(VectorX& step) {
  const Eigen::Index a = this->activeParameterEnd;
  if (sparseJtjFromFunction) {
    this->error = this->solverFunction->getSparseJtJR(this->parameters, sparseJtj, jtr);
  } else if (jtjFromFunction) {
    this->error = this->solverFunction->getJtJR(this->parameters, jtj, jtr);
    // With reference 1 and tolerance 0, sparseView drops exact zeros and nothing else.
    sparseJtj = jtj.sparseView(T(1), T(0));
  } else {
    size_t rows = 0;
    this->error = this->solverFunction->getJacobian(this->parameters, jacobian, residual, rows);
    const auto used = static_cast<Eigen::Index>(rows);
    const SparseMatrix j = jacobian.topLeftCorner(used, a).sparseView(T(1), T(0));
    jtr = j.transpose() * residual.head(used);
    sparseJtj = SparseMatrix(j.transpose()) * j;
  }
  if (sparseIdentity.rows() != a || sparseIdentity.cols() != a) {
    sparseIdentity.resize(a, a);
    sparseIdentity.setIdentity();
  }
  sparseJtj += regularizationInForce * sparseIdentity;
  // When the function supplies the sparse matrix, its pattern is analysed once per solve and
  // reused. In the other two branches the pattern follows from which values happen to be zero, so
  // the flag stays set and the analysis is repeated each iteration.
  if (this->sparsityPatternDirty) {
    sparseSolver.analyzePattern(sparseJtj);
    this->sparsityPatternDirty = !sparseJtjFromFunction;
  }
  sparseSolver.factorize(sparseJtj);
  const bool solved = sparseSolver.info() == Eigen::Success;
  if (solved) step.head(a) = sparseSolver.solve(jtr);
  if (this->historyEnabled) {
    this->history["solver_err"] = MatrixX::Constant(1, 1, solved ? T(0) : T(1));
    this->history["jtr_norm"] = MatrixX::Constant(1, 1, jtr.size() == 0 ? T(0) : std::sqrt(jtr.squaredNorm()));
  }
  return solved;
}

template <typename T>
void GaussNewtonSolverT<T>::iterate() {
  VectorX delta = VectorX::Zero(static_cast<Eigen::Index>(this->numParameters));
  // A failed factorization gives no step: the parameters stay where they were.
  const bool solved = this->numParameters < kSparseThreshold ? solveDense(delta) : solveSparse(delta);
  if (!solved) return;
  if (!useLineSearch) {
    this->solverFunction->updateParameters(this->parameters, delta);
    return;
  }
  // The error was measured at the current parameters while the system was built, so no extra
  // evaluation is needed. A trial must lower it by 0.001 * alpha of itself: from 100, the full
  // step needs a drop of 0.1 and the half step 0.05.
  const double start = this->error;
  this->lineSearch(delta, [start](double trial, float alpha) {
    return start - trial >= static_cast<double>(alpha * 0.001f) * start;
  });
}

template <typename T>
SubsetGaussNewtonSolverT<T>::SubsetGaussNewtonSolverT(const SolverOptions& options, SolverFunctionT<T>* function)
    : SolverT<T>(options, function) {
  this->name = "SubsetGaussNewton";
  SubsetGaussNewtonSolverT<T>::setOptions(options);
}

template <typename T>
void SubsetGaussNewtonSolverT<T>::setOptions(const SolverOptions& options) {
  SolverT<T>::setOptions(options);
  if (const auto* own = dynamic_cast<const SubsetGaussNewtonSolverOptions*>(&options)) {
    regularization = own->regularization;
    useLineSearch = own->useLineSearch;
  }
}

template <typename T>
void SubsetGaussNewtonSolverT<T>::iterate() {
  size_t rows = 0;
  this->error = this->solverFunction->getJacobian(this->parameters, jacobian, residual, rows);
  // Rebuilt on every iteration in ascending order, which the column move below relies on.
  enabledIndices.clear();
  for (Eigen::Index i = 0; i < this->parameters.size(); ++i)
    if (this->activeParameters.test(static_cast<size_t>(i))) enabledIndices.push_back(static_cast<int>(i));
  const auto m = static_cast<Eigen::Index>(enabledIndices.size());
  // Since the indices ascend, enabledIndices[k] is at least k, and copying to the left never
  // overwrites a column still to be read. With 0, 2 and 5 enabled, column 2 moves to 1 and then
  // column 5 to 2.
  for (Eigen::Index k = 0; k < m; ++k)
    if (enabledIndices[k] > k) jacobian.col(k) = jacobian.col(enabledIndices[k]);
  const auto used = static_cast<Eigen::Index>(rows);
  const auto j = jacobian.topLeftCorner(used, m);
  jtr = j.transpose() * residual.head(used);
  jtj.resize(m, m);
  jtj.template triangularView<Eigen::Lower>() = j.transpose() * j;
  jtj.diagonal().array() += regularization;
  const VectorX x = Eigen::LLT<MatrixX, Eigen::Lower>(jtj).solve(jtr);
  VectorX delta = VectorX::Zero(this->parameters.size());
  // Scatters the compact solution back to full parameter positions; disabled parameters keep a
  // zero step.
  for (Eigen::Index k = 0; k < m; ++k) delta[enabledIndices[k]] = x[k];
  if (!useLineSearch) {
    this->solverFunction->updateParameters(this->parameters, delta);
    return;
  }
  const double start = this->error;
  // The required decrease scales with J^T r dotted with the step rather than with the error
  // itself. A slope of 50 asks the full step for a drop of 0.005 and the half step for 0.0025.
  const double slope = m == 0 ? 0.0 : static_cast<double>(jtr.dot(x));
  this->lineSearch(delta, [start, slope](double trial, float alpha) {
    return start - trial >= static_cast<double>(alpha * 0.0001f) * slope;
  });
}

template class SolverT<float>;
template class GaussNewtonSolverT<float>;
template class SubsetGaussNewtonSolverT<float>;

}  // namespace kinetra

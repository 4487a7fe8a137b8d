/*
 * Combines the skeleton's error terms into the single error, gradient, Jacobian or normal
 * equations that a solver asks for. Each working evaluation first runs evaluate(), which maps
 * model parameters to joint parameters and refreshes the shared state, and then visits the active
 * terms with that state. The Jacobian paths reserve a block of rows per term through rowCounts()
 * and growStack() and fill the blocks in stackJacobians(). setEnabledParameters() decides how many
 * leading parameters the normal equations cover.
 */
#include "kinetra/solver_function.h"

#include <gsl/narrow>

#include <stdexcept>

namespace kinetra {

// Skeleton and transform are held by address, so both must outlive this object. Until
// setEnabledParameters() is called, the active end covers all model parameters.
template <typename T>
SkeletonSolverFunctionT<T>::SkeletonSolverFunctionT(const Skeleton& skeleton_, const ParameterTransform& transform)
    : numParameters(transform.numAllModelParameters()),
      activeParameterEnd(numParameters),
      skeleton(&skeleton_),
      parameterTransform(&transform),
      state(transform.restJointParameters(), skeleton_),
      activeJointParameters(transform.activeJointParams) {}

template <typename T>
void SkeletonSolverFunctionT<T>::evaluate(const VectorX& parameters) {
  state.set(parameterTransform->apply(parameters), *skeleton);
}

template <typename T>
size_t SkeletonSolverFunctionT<T>::rowCounts(std::vector<size_t>& rows) const {
  rows.clear();
  size_t sum = 0;
  for (const SkeletonErrorFunctionT<T>* term : errorFunctions) {
    // An inactive term still gets an entry, of 0, so that rows[i] stays aligned with
    // errorFunctions[i].
    rows.push_back(active(term) ? term->getJacobianSize() : 0);
    sum += rows.back();
  }
  // Rounds down to a multiple of 8 and adds 8, so the total always exceeds the sum: 0 gives 8, 13
  // gives 16 and 8 also gives 16.
  return (sum & ~size_t{7}) + 8;
}

template <typename T>
void SkeletonSolverFunctionT<T>::growStack(Eigen::Index rows, Eigen::Index columns, MatrixX& jacobian,
                                           VectorX& residual) {
  // A buffer with spare rows is kept, but the column count must match exactly. Resizing does not
  // preserve the contents, so callers clear the rows they use afterwards.
  if (jacobian.rows() < rows || jacobian.cols() != columns) {
    jacobian.resize(rows, columns);
    residual.resize(rows);
  }
}

template <typename T>
template <typename AfterTerm>
double SkeletonSolverFunctionT<T>::stackJacobians(const VectorX& parameters, const std::vector<size_t>& rows,
                                                  MatrixX& jacobian, VectorX& residual, AfterTerm&& afterTerm) {
  double error = 0.0;
  Eigen::Index offset = 0;
  for (size_t i = 0; i < errorFunctions.size(); ++i) {
    if (!active(errorFunctions[i])) continue;
    // The counts must come from rowCounts() for the same terms, as they place each block. The
    // offset advances by the reserved rows, not the used ones: with 3 and 5 reserved, the second
    // block starts at row 3 even if the first term used 2.
    const auto n = static_cast<Eigen::Index>(rows[i]);
    int usedRows = 0;
    error += errorFunctions[i]->getJacobian(parameters, state, jacobian.middleRows(offset, n),
                                            residual.segment(offset, n), usedRows);
    afterTerm(offset, n, usedRows);
    offset += n;
  }
  return error;
}

template <typename T>
double SkeletonSolverFunctionT<T>::getError(const VectorX& parameters) {
  evaluate(parameters);
  double error = 0.0;
  for (SkeletonErrorFunctionT<T>* term : errorFunctions)
    if (active(term)) error += term->getError(parameters, state);
  return static_cast<float>(error);
}

template <typename T>
double SkeletonSolverFunctionT<T>::getGradient(const VectorX& parameters, VectorX& gradient) {
  evaluate(parameters);
  if (gradient.size() != parameters.size()) gradient.resize(parameters.size());
  // Cleared once before the loop because the same vector is passed to each active term in turn.
  gradient.setZero();
  double error = 0.0;
  for (SkeletonErrorFunctionT<T>* term : errorFunctions)
    if (active(term)) error += term->getGradient(parameters, state, gradient);
  return error;
}

template <typename T>
double SkeletonSolverFunctionT<T>::getJacobian(const VectorX& parameters, MatrixX& jacobian, VectorX& residual,
                                               size_t& actualRows) {
  evaluate(parameters);
  std::vector<size_t> rows;
  const auto total = static_cast<Eigen::Index>(rowCounts(rows));
  growStack(total, parameters.size(), jacobian, residual);
  jacobian.setZero();
  residual.setZero();
  // Reports the padded total. The padding rows were zeroed above, so they add nothing to J^T J or
  // J^T r.
  actualRows = static_cast<size_t>(total);
  return stackJacobians(parameters, rows, jacobian, residual, [](Eigen::Index, Eigen::Index, int) {});
}

template <typename T>
void SkeletonSolverFunctionT<T>::getHessian(const VectorX&, MatrixX&) {
  throw std::runtime_error("SolverFunctionT::getHessian() is not implemented");
}

template <typename T>
double SkeletonSolverFunctionT<T>::getJtJR(const VectorX& parameters, MatrixX& jtj, VectorX& jtr) {
  evaluate(parameters);
  std::vector<size_t> rows;
  const auto total = static_cast<Eigen::Index>(rowCounts(rows));
  growStack(total, parameters.size(), jacobianScratch, residualScratch);
  const auto end = static_cast<Eigen::Index>(activeParameterEnd);
  if (jtj.cols() != end) {
    jtj.resize(end, end);
    jtr.resize(end);
  }
  // The scratch buffers may be taller than this call needs, so only the rows in use are cleared.
  jacobianScratch.topRows(total).setZero();
  residualScratch.head(total).setZero();
  jtj.setZero();
  jtr.setZero();
  return stackJacobians(parameters, rows, jacobianScratch, residualScratch,
                        [&](Eigen::Index offset, Eigen::Index n, int usedRows) {
                          XRLOG_CHECK_AS(usedRows <= gsl::narrow_cast<int>(n), "rows <= gsl::narrow_cast<int>(n)", "");
                          if (usedRows < 1) return;
                          const auto block = jacobianScratch.block(offset, 0, usedRows, end);
                          // Accumulates the lower triangle only; the upper one stays zero, so
                          // users of jtj must read it as a lower self-adjoint matrix. Working term
                          // by term leaves unused and padding rows out of the product.
                          jtj.template selfadjointView<Eigen::Lower>().rankUpdate(block.transpose());
                          jtr.noalias() += block.transpose() * residualScratch.segment(offset, usedRows);
                        });
}

template <typename T>
double SkeletonSolverFunctionT<T>::getSparseJtJR(const VectorX&, SparseMatrix&, VectorX&) {
  return 0.0;
}

template <typename T>
double SkeletonSolverFunctionT<T>::getSolverDerivatives(const VectorX& parameters, MatrixX& hessian,
                                                        VectorX& gradient) {
  evaluate(parameters);
  const auto end = static_cast<Eigen::Index>(activeParameterEnd);
  if (hessian.cols() != end) {
    hessian.resize(end, end);
    gradient.resize(end);
  }
  hessian.setZero();
  gradient.setZero();
  double error = 0.0;
  for (SkeletonErrorFunctionT<T>* term : errorFunctions)
    if (active(term)) error += term->getSolverDerivatives(parameters, state, activeParameterEnd, hessian, gradient);
  return error;
}

template <typename T>
void SkeletonSolverFunctionT<T>::updateParameters(VectorX& parameters, const VectorX& delta) {
  XRLOG_CHECK(parameters.size() == delta.size(), "");
  // The step is subtracted because the solvers solve for J^T J x = J^T r without negating the
  // right-hand side.
  parameters -= delta;
}

template <typename T>
void SkeletonSolverFunctionT<T>::setEnabledParameters(const ParameterSet& set) {
  // One past the highest enabled index, not a count: enabling 1 and 4 gives 5, so disabled
  // parameters below the end still take up columns. An empty set gives 0.
  activeParameterEnd = 0;
  for (size_t i = 0; i < numParameters; ++i)
    if (set.test(i)) activeParameterEnd = i + 1;
  activeJointParameters = parameterTransform->computeActiveJointParams(set);
  for (SkeletonErrorFunctionT<T>* term : errorFunctions) {
    term->activeJointParameters = activeJointParameters;
    term->enabledParameters = set;
  }
}

template class SkeletonSolverFunctionT<float>;

}  // namespace kinetra

/*
 * Supplies the defaults of an objective term, which contribute nothing, and turns a term's
 * Jacobian into the normal equations of a least-squares solver. A derived term overrides
 * getJacobianSize and getJacobian together, because the first sizes the buffers that the second
 * fills.
 */
#include "kinetra/error_function.h"

#include <gsl/narrow>

namespace kinetra {

// Skeleton and transform are references and must outlive the term; the active flags are a copy, so
// later changes to the transform's flags do not reach it.
template <typename T>
SkeletonErrorFunctionT<T>::SkeletonErrorFunctionT(const Skeleton& skeleton_, const ParameterTransform& transform_)
    : skeleton(skeleton_), parameterTransform(transform_), activeJointParameters(transform_.activeJointParams) {}

template <typename T>
double SkeletonErrorFunctionT<T>::getError(const VectorX&, const SkeletonState&) {
  return 0.0;
}

template <typename T>
double SkeletonErrorFunctionT<T>::getGradient(const VectorX&, const SkeletonState&, VectorRef) {
  return 0.0;
}

template <typename T>
double SkeletonErrorFunctionT<T>::getJacobian(const VectorX&, const SkeletonState&, MatrixRef, VectorRef,
                                              int& usedRows) {
  usedRows = 0;
  return 0.0;
}

template <typename T>
void SkeletonErrorFunctionT<T>::getHessian(const VectorX&, const SkeletonState&, MatrixRef) {
  xrlog::checkFailed(false, "Fatal error", "no error function provides a Hessian");
}

template <typename T>
double SkeletonErrorFunctionT<T>::getSolverDerivatives(const VectorX& parameters, const SkeletonState& state,
                                                       size_t actualParameters, MatrixX& hessian, VectorX& gradient) {
  if (useHessian) {
    const double error = getGradient(parameters, state, gradient);
    getHessian(parameters, state, hessian);
    return error;
  }
  const int rows = gsl::narrow<int>(getJacobianSize());
  const int columns = gsl::narrow<int>(parameters.size());
  // Starts at zero because terms may add into their rows.
  MatrixX jacobian = MatrixX::Zero(rows, columns);
  VectorX residual = VectorX::Zero(rows);
  int usedRows = 0;
  const double error = getJacobian(parameters, state, jacobian, residual, usedRows);
  if (usedRows > 0) {
    const auto active = static_cast<Eigen::Index>(actualParameters);
    const auto block = jacobian.topLeftCorner(usedRows, active);
    // The hessian must be actualParameters square and the gradient equally long. One row with J =
    // 3 and r = 2 adds 2 x 9 = 18 here and 2 x 3 x 2 = 12 to the gradient.
    hessian.template selfadjointView<Eigen::Lower>().rankUpdate(block.transpose(), T(2));
    gradient += T(2) * block.transpose() * residual.head(usedRows);
  }
  return error;
}

template <typename T>
size_t SkeletonErrorFunctionT<T>::getJacobianSize() const {
  return 0;
}

template class SkeletonErrorFunctionT<float>;

}  // namespace kinetra

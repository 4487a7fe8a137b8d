/*
 * Scores how far the enabled model parameters lie from their targets, as a weighted sum of
 * squares, and supplies the matching gradient and Jacobian. The three evaluations share one term,
 * a = (x - target) * target weight, so a change to it has to be made in all of them. When the
 * vector sizes disagree they add nothing and return zero.
 */
#include "kinetra/model_parameters_error_function.h"

#include <cmath>

namespace kinetra {
namespace {

constexpr float kFactor = 0.1f;

}  // namespace

template <typename T>
ModelParametersErrorFunctionT<T>::ModelParametersErrorFunctionT(const Skeleton& skeleton,
                                                                const ParameterTransform& transform)
    : Base(skeleton, transform) {}

template <typename T>
double ModelParametersErrorFunctionT<T>::getError(const VectorX& x, const SkeletonState&) {
  if (!fits(x)) return 0.0;
  double sum = 0.0;
  for (Eigen::Index i = 0; i < x.size(); ++i) {
    if (!this->enabledParameters.test(static_cast<size_t>(i))) continue;
    const float a = (x[i] - targetParameters[i]) * targetWeights[i];
    sum += a * a;
  }
  return this->weight * sum * static_cast<double>(kFactor);
}

template <typename T>
double ModelParametersErrorFunctionT<T>::getGradient(const VectorX& x, const SkeletonState& state,
                                                     VectorRef gradient) {
  if (!fits(x)) return 0.0;
  for (Eigen::Index i = 0; i < x.size(); ++i) {
    if (!this->enabledParameters.test(static_cast<size_t>(i))) continue;
    // With x = 1.5, target 1, target weight 2 and overall weight 1, a is 1, the error 0.1 and the
    // gradient 2 * 2 * 1 * 0.1 = 0.4, added to what the vector already holds.
    const float a = (x[i] - targetParameters[i]) * targetWeights[i];
    gradient[i] += targetWeights[i] * 2.0f * a * this->weight * kFactor;
  }
  return getError(x, state);
}

template <typename T>
double ModelParametersErrorFunctionT<T>::getJacobian(const VectorX& x, const SkeletonState&, MatrixRef jacobian,
                                                     VectorRef residual, int& usedRows) {
  usedRows = 0;
  if (!fits(x)) return 0.0;
  // The square root puts the factor into residual and Jacobian alike, so the squared residuals sum
  // to the returned error.
  const float s = std::sqrt(this->weight * kFactor);
  double sum = 0.0;
  Eigen::Index row = 0;
  for (Eigen::Index i = 0; i < x.size(); ++i) {
    // Rows are packed: a skipped parameter takes no row, so row can lag behind i.
    if (!this->enabledParameters.test(static_cast<size_t>(i)) || !(targetWeights[i] > 0.0f)) continue;
    const float a = (x[i] - targetParameters[i]) * targetWeights[i];
    residual[row] = a * s;
    jacobian(row, i) = s * targetWeights[i];
    ++row;
    sum += a * a;
  }
  usedRows = static_cast<int>(row);
  return this->weight * sum * static_cast<double>(kFactor);
}

// Counts disabled parameters too, so it is an upper bound on usedRows.
template <typename T>
size_t ModelParametersErrorFunctionT<T>::getJacobianSize() const {
  return static_cast<size_t>((targetWeights.array() > 0.0f).count());
}

template class ModelParametersErrorFunctionT<float>;

}  // namespace kinetra

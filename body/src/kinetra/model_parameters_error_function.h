/*
 * Declares a least-squares term that acts on the model parameters directly; the skeleton state
 * passed to it plays no part in the result.
 */
#pragma once

#include "kinetra/error_function.h"

namespace kinetra {

// Pulls each model parameter toward its target with its own weight.
template <typename T>
class ModelParametersErrorFunctionT : public SkeletonErrorFunctionT<T> {
 public:
  using Base = SkeletonErrorFunctionT<T>;
  using typename Base::MatrixRef;
  using typename Base::VectorRef;
  using typename Base::VectorX;

  ModelParametersErrorFunctionT(const Skeleton& skeleton, const ParameterTransform& parameterTransform);

  double getError(const VectorX& parameters, const SkeletonState& state) override;
  double getGradient(const VectorX& parameters, const SkeletonState& state, VectorRef gradient) override;
  double getJacobian(const VectorX& parameters, const SkeletonState& state, MatrixRef jacobian, VectorRef residual,
                     int& usedRows) override;
  size_t getJacobianSize() const override;

  // The constructor does not size these vectors; until both match the parameter vector in length,
  // the term counts as zero.
  VectorX targetParameters;
  // Multiplies the difference before squaring, so doubling it makes the error four times as large.
  VectorX targetWeights;

 private:
  bool fits(const VectorX& parameters) const {
    return parameters.size() == targetParameters.size() && parameters.size() == targetWeights.size();
  }
};

extern template class ModelParametersErrorFunctionT<float>;
using ModelParametersErrorFunction = ModelParametersErrorFunctionT<float>;

}  // namespace kinetra

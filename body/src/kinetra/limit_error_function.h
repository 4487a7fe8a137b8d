#pragma once

#include "kinetra/error_function.h"
#include "kinetra/parameter_limits.h"

namespace kinetra {

// Soft penalty of a character's parameter limits.
template <typename T>
class LimitErrorFunctionT : public SkeletonErrorFunctionT<T> {
 public:
  using Base = SkeletonErrorFunctionT<T>;
  using typename Base::MatrixRef;
  using typename Base::VectorRef;
  using typename Base::VectorX;

  LimitErrorFunctionT(const Skeleton& skeleton, const ParameterTransform& parameterTransform,
                      const ParameterLimits& limits);

  double getError(const VectorX& parameters, const SkeletonState& state) override;
  double getGradient(const VectorX& parameters, const SkeletonState& state, VectorRef gradient) override;
  double getJacobian(const VectorX& parameters, const SkeletonState& state, MatrixRef jacobian, VectorRef residual,
                     int& usedRows) override;
  size_t getJacobianSize() const override;

  ParameterLimits limits;

 private:
  // World point of an ellipsoid limit minus its radial projection onto the surface.
  Vector3f ellipsoidDifference(const LimitEllipsoid& data, const SkeletonState& state, Vector3f& point) const;
  // The model parameter a MinMax limit bounds, or null while it is not enabled.
  const float* boundedParameter(const LimitMinMax& data, const VectorX& parameters) const;
  float linearResidual(const LimitLinear& data, const VectorX& parameters) const;
  size_t jointParameterIndex(const LimitMinMaxJoint& data, const SkeletonState& state, const char* text) const;
  void checkParameterIndex(size_t index, const VectorX& parameters, const char* text) const;
};

extern template class LimitErrorFunctionT<float>;
using LimitErrorFunction = LimitErrorFunctionT<float>;

}  // namespace kinetra

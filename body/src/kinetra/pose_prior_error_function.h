#pragma once

#include "kinetra/error_function.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kinetra {

// Gaussian mixture over a named subset of the model parameters.
struct PosePriorModel {
  size_t dimension = 0;
  size_t componentCount = 0;
  std::vector<std::string> names;
  MatrixXf means;  // componentCount x dimension
  std::vector<MatrixXf> inverseCovariances;
  std::vector<MatrixXf> inverseCovarianceFactors;  // upper U with U^T U = W
  VectorXf logConstants;
};

// Reads the little-endian layout: D, P (u64), D names (u64 length + bytes), P log
// constants, P column-major D x D inverse covariances, column-major P x D means.
PosePriorModel loadPosePrior(const uint8_t* bytes, size_t length);

template <typename T>
class PosePriorErrorFunctionT : public SkeletonErrorFunctionT<T> {
 public:
  using Base = SkeletonErrorFunctionT<T>;
  using typename Base::MatrixRef;
  using typename Base::VectorRef;
  using typename Base::VectorX;

  PosePriorErrorFunctionT(const Skeleton& skeleton, const ParameterTransform& parameterTransform);

  void setPosePrior(PosePriorModel&& model);

  double getError(const VectorX& parameters, const SkeletonState& state) override;
  double getGradient(const VectorX& parameters, const SkeletonState& state, VectorRef gradient) override;
  double getJacobian(const VectorX& parameters, const SkeletonState& state, MatrixRef jacobian, VectorRef residual,
                     int& usedRows) override;
  size_t getJacobianSize() const override { return posePrior.dimension; }

  // Minus the energy of the best component; 0 when the mapping does not fit.
  double logProbability(const VectorX& parameters) const;
  // The best component's mean on the mapped model parameters, 0 elsewhere.
  VectorX priorPose(const VectorX& parameters) const;

  std::vector<size_t> priorToModel;
  std::vector<size_t> modelToPrior;
  PosePriorModel posePrior;

 private:
  struct Best {
    size_t component = kInvalidIndex;
    float energy = 3.4028235e38f;
    VectorX residual;
  };
  Best bestComponent(const VectorX& parameters) const;
  bool fits(const VectorX& parameters) const { return modelToPrior.size() == static_cast<size_t>(parameters.size()); }
};

extern template class PosePriorErrorFunctionT<float>;
using PosePriorErrorFunction = PosePriorErrorFunctionT<float>;

}  // namespace kinetra

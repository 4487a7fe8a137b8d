#pragma once

#include "kinetra/parameter_transform.h"
#include "kinetra/skeleton.h"
#include "xrlog/log.h"

#include <cstdint>
#include <vector>

namespace kinetra {

// One weighted term of a solver objective. Errors include weight; getJacobian writes
// rows whose residuals square-sum to the error, so that E = r.r and dE = 2 J^T r.
template <typename T>
class SkeletonErrorFunctionT {
 public:
  using VectorX = Eigen::Matrix<T, Eigen::Dynamic, 1>;
  using MatrixX = Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic>;
  using VectorRef = Eigen::Ref<VectorX>;
  using MatrixRef = Eigen::Ref<MatrixX, 0, Eigen::OuterStride<>>;

  SkeletonErrorFunctionT(const Skeleton& skeleton, const ParameterTransform& parameterTransform);
  virtual ~SkeletonErrorFunctionT() = default;

  virtual double getError(const VectorX& parameters, const SkeletonState& state);
  virtual double getGradient(const VectorX& parameters, const SkeletonState& state, VectorRef gradient);
  virtual double getJacobian(const VectorX& parameters, const SkeletonState& state, MatrixRef jacobian,
                             VectorRef residual, int& usedRows);
  // No term has a Hessian: calling this stops the process.
  virtual void getHessian(const VectorX& parameters, const SkeletonState& state, MatrixRef hessian);
  // Adds 2 J^T J (lower triangle) and 2 J^T r over the first actualParameters columns.
  virtual double getSolverDerivatives(const VectorX& parameters, const SkeletonState& state, size_t actualParameters,
                                      MatrixX& hessian, VectorX& gradient);
  virtual size_t getJacobianSize() const;

  const Skeleton& skeleton;
  const ParameterTransform& parameterTransform;
  float weight = 1.0f;
  std::vector<int32_t> activeJointParameters;
  ParameterSet enabledParameters = ParameterSet::all();
  bool useHessian = false;

 protected:
  // Calls visit(jointParameterRow, derivative) for every active channel of the chain
  // from joint up to (not including) stopJoint, or to the root.
  template <typename Visit>
  void forEachChainDerivative(const SkeletonState& state, size_t joint, size_t stopJoint, const Vector3f& point,
                              Visit&& visit) const;

  // Calls add(column, coefficient x value) for every stored entry of a transform row.
  template <typename Add>
  void distribute(size_t row, T value, Add&& add) const {
    for (SparseRowMatrixf::InnerIterator it(parameterTransform.transform, static_cast<Eigen::Index>(row)); it; ++it)
      add(static_cast<Eigen::Index>(it.col()), it.value() * value);
  }
};

enum class ChannelKind { Translation, Rotation, Scale };

struct ChainDerivative {
  size_t joint;
  size_t row;     // joint parameter index
  ChannelKind kind;
  size_t axis;    // 0..2 for translation and rotation
  Vector3f value; // world change of the point
};

template <typename T>
template <typename Visit>
void SkeletonErrorFunctionT<T>::forEachChainDerivative(const SkeletonState& state, size_t joint, size_t stopJoint,
                                                       const Vector3f& point, Visit&& visit) const {
  for (size_t a = joint; a != kInvalidIndex && a != stopJoint; a = skeleton.joints[a].parent) {
    XRLOG_CHECK_AS(a < this->skeleton.joints.size(), "jointIndex < this->skeleton.joints.size()", "");
    const JointState& js = state.jointState[a];
    const Vector3f offset = point - js.translation;
    const size_t base = a * kParametersPerJoint;
    for (size_t axis = 0; axis < 3; ++axis) {
      if (activeJointParameters[base + axis] > 0)
        visit(ChainDerivative{a, base + axis, ChannelKind::Translation, axis, js.translationDerivative(axis)});
      if (activeJointParameters[base + 3 + axis] > 0)
        visit(ChainDerivative{a, base + 3 + axis, ChannelKind::Rotation, axis, js.rotationDerivative(axis, offset)});
    }
    if (activeJointParameters[base + 6] > 0)
      visit(ChainDerivative{a, base + 6, ChannelKind::Scale, 0, JointState::scaleDerivative(offset)});
  }
}

extern template class SkeletonErrorFunctionT<float>;
using SkeletonErrorFunction = SkeletonErrorFunctionT<float>;

}  // namespace kinetra

#pragma once

#include "kinetra/parameter_set.h"
#include "kinetra/types.h"

#include <Eigen/SparseCore>

#include <string>
#include <string_view>
#include <vector>

namespace kinetra {

using SparseRowMatrixf = Eigen::SparseMatrix<float, Eigen::RowMajor>;

// Linear map from model parameters to joint parameters:
// joint parameters = transform x model parameters + offsets.
struct ParameterTransform {
  std::vector<std::string> name;
  SparseRowMatrixf transform;  // rows: joints x 7, columns: model parameters
  VectorXf offsets;
  std::vector<int32_t> activeJointParams;
  ParameterSets parameterSets;
  PoseConstraints poseConstraints;

  size_t numAllModelParameters() const { return static_cast<size_t>(transform.cols()); }
  VectorXf apply(const VectorXf& modelParameters) const;
  VectorXf restJointParameters() const;
  VectorXf bindJointParameters() const { return VectorXf::Zero(transform.rows()); }
  size_t getParameterIndex(std::string_view parameterName) const;
  std::vector<int32_t> computeActiveJointParams(const ParameterSet& set) const;

  // Every joint parameter of the named joints is its own model parameter.
  static ParameterTransform identity(const std::vector<std::string>& jointNames);
  // n joint parameters and no model parameters.
  static ParameterTransform empty(size_t jointParameterCount);
};

// The names of the seven channels of a joint, in index order.
inline constexpr std::string_view kChannelNames[kParametersPerJoint] = {"tx", "ty", "tz", "rx", "ry", "rz", "sc"};

}  // namespace kinetra

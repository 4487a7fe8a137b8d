/*
 * Applies and builds the linear map that turns model parameters into joint parameters. Rows run
 * joint by joint in blocks of seven channels, and columns follow the order of the name list, so
 * name, transform, offsets and activeJointParams have to be kept in step.
 */
#include "kinetra/parameter_transform.h"

#include "xrlog/log.h"

#include <fmt/format.h>

namespace kinetra {

VectorXf ParameterTransform::apply(const VectorXf& parameters) const {
  XRLOG_CHECK(parameters.size() == transform.cols(),
              "Size mismatch: The size of the parameters vector '{}' does not match the number of columns in the "
              "transform matrix '{}'.",
              parameters.size(), transform.cols());
  XRLOG_CHECK(offsets.size() == transform.rows(),
              "Size mismatch: The size of the offsets vector '{}' does not match the number of rows in the transform "
              "matrix '{}'.",
              offsets.size(), transform.rows());
  VectorXf result = transform * parameters;
  result += offsets;
  return result;
}

// Equals apply with the model parameters at zero, without the multiplication.
VectorXf ParameterTransform::restJointParameters() const {
  XRLOG_CHECK(offsets.size() == transform.rows(), "{} is not {}", offsets.size(), transform.rows());
  return offsets;
}

// Linear search; with duplicate names the first one wins.
size_t ParameterTransform::getParameterIndex(std::string_view parameterName) const {
  for (size_t i = 0; i < name.size(); ++i)
    if (name[i] == parameterName) return i;
  return kInvalidIndex;
}

// Walks stored entries only and does not look at their values, so a coefficient stored as zero
// still marks its row as active.
std::vector<int32_t> ParameterTransform::computeActiveJointParams(const ParameterSet& set) const {
  std::vector<int32_t> active(static_cast<size_t>(transform.rows()), 0);
  for (Eigen::Index row = 0; row < transform.outerSize(); ++row)
    for (SparseRowMatrixf::InnerIterator it(transform, row); it; ++it)
      if (set.test(static_cast<size_t>(it.col()))) active[static_cast<size_t>(row)] = 1;
  return active;
}

ParameterTransform ParameterTransform::identity(const std::vector<std::string>& jointNames) {
  const Eigen::Index n = static_cast<Eigen::Index>(jointNames.size() * kParametersPerJoint);
  ParameterTransform result;
  result.transform.resize(n, n);
  result.transform.setIdentity();
  result.offsets = VectorXf::Zero(n);
  result.activeJointParams.assign(static_cast<size_t>(n), 1);
  // Names must come out in row order: channel ry of joint 1 is pushed at position 1 * 7 + 4 = 11,
  // which is also its row and column.
  for (const std::string& joint : jointNames)
    for (std::string_view channel : kChannelNames) result.name.push_back(fmt::format("{}_{}", joint, channel));
  return result;
}

// With zero columns, apply on an empty vector yields just the offsets, which are zero here.
ParameterTransform ParameterTransform::empty(size_t jointParameterCount) {
  const Eigen::Index n = static_cast<Eigen::Index>(jointParameterCount);
  ParameterTransform result;
  result.transform.resize(n, 0);
  result.offsets = VectorXf::Zero(n);
  result.activeJointParams.assign(jointParameterCount, 0);
  return result;
}

}  // namespace kinetra

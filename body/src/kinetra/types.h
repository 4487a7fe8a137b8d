#pragma once

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <cstddef>
#include <cstdint>
#include <limits>

namespace kinetra {

// Marks no parent, not found and not mapped wherever an index is stored.
inline constexpr size_t kInvalidIndex = std::numeric_limits<size_t>::max();
// tx, ty, tz, rx, ry, rz, sc for every joint.
inline constexpr size_t kParametersPerJoint = 7;
inline constexpr float kLn2 = 0.6931472f;

using Eigen::Matrix3f;
using Eigen::Matrix4f;
using Eigen::MatrixXf;
using Eigen::Quaternionf;
using Eigen::Vector2f;
using Eigen::Vector3f;
using Eigen::Vector4f;
using Eigen::VectorXf;
using Affine3f = Eigen::Transform<float, 3, Eigen::Affine>;

}  // namespace kinetra

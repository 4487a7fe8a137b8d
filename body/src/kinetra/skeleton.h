#pragma once

#include "kinetra/types.h"

#include <string>
#include <string_view>
#include <vector>

namespace kinetra {

struct Joint {
  std::string name;
  size_t parent = kInvalidIndex;
  Quaternionf preRotation = Quaternionf::Identity();
  Vector3f translationOffset = Vector3f::Zero();  // centimetres, in the parent's frame
};

// Joints in order; a parent always comes before its children.
struct Skeleton {
  std::vector<Joint> joints;

  // Index of the first joint with this name, or kInvalidIndex.
  size_t getJointIndex(std::string_view name) const;
};

// One joint after forward kinematics; global values are in the skeleton's world frame.
struct JointState {
  Quaternionf localRotation = Quaternionf::Identity();
  Vector3f localTranslation = Vector3f::Zero();
  float localScale = 1.0f;
  Quaternionf rotation = Quaternionf::Identity();
  Vector3f translation = Vector3f::Zero();
  float scale = 1.0f;
  Affine3f transformation = Affine3f::Identity();
  // Column c: world change of translation per unit of channel tx, ty or tz.
  Matrix3f translationAxis = Matrix3f::Identity();
  // Column c: world axis about which channel rx, ry or rz turns.
  Matrix3f rotationAxis = Matrix3f::Identity();

  // parameters points at the joint's seven joint parameters; parent is null for a root.
  void set(const Joint& joint, const float* parameters, const JointState* parent);

  Vector3f translationDerivative(size_t channel) const { return translationAxis.col(channel); }
  Vector3f rotationDerivative(size_t channel, const Vector3f& offset) const {
    return rotationAxis.col(channel).cross(offset);
  }
  static Vector3f scaleDerivative(const Vector3f& offset) { return offset * kLn2; }
};

struct SkeletonState {
  VectorXf jointParameters;
  std::vector<JointState> jointState;

  SkeletonState() = default;
  SkeletonState(const VectorXf& jointParameters, const Skeleton& skeleton);

  void set(const VectorXf& jointParameters, const Skeleton& skeleton);
};

}  // namespace kinetra

/*
 * Forward kinematics from a flat vector of joint parameters. SkeletonState::set() walks the joints
 * in order and hands each one its slice of the vector and its parent's finished state, from which
 * JointState::set() composes the global transform. The same pass stores the axes that the
 * derivative methods read, so they match the pose last set.
 */
#include "kinetra/skeleton.h"

#include "xrlog/log.h"

#include <gsl/narrow>

#include <cmath>

namespace kinetra {

size_t Skeleton::getJointIndex(std::string_view name) const {
  for (size_t i = 0; i < joints.size(); ++i)
    if (joints[i].name == name) return i;
  return kInvalidIndex;
}

void JointState::set(const Joint& joint, const float* parameters, const JointState* parent) {
  const Quaternionf parentRotation = parent ? parent->rotation : Quaternionf::Identity();
  const Vector3f parentTranslation = parent ? parent->translation : Vector3f::Zero();
  const float parentScale = parent ? parent->scale : 1.0f;

  // The parent's scale is included but not the joint's own, because a joint's scale does not move
  // its own origin.
  translationAxis = parentRotation.toRotationMatrix() * parentScale;
  localTranslation = joint.translationOffset + Vector3f(parameters[0], parameters[1], parameters[2]);
  localRotation = joint.preRotation;
  // Builds preRotation * Rz * Ry * Rx. Each axis is recorded before its own turn is multiplied in,
  // so the rx axis already carries rz and ry; reordering these lines would break
  // rotationDerivative().
  for (int channel = 2; channel >= 0; --channel) {
    const Vector3f axis = Vector3f::Unit(channel);
    rotationAxis.col(channel) = (parentRotation * localRotation) * axis;
    const float half = parameters[3 + channel] * 0.5f;
    const Vector3f imaginary = axis * std::sin(half);
    localRotation = localRotation * Quaternionf(std::cos(half), imaginary.x(), imaginary.y(), imaginary.z());
  }
  // The scale channel is a base-2 exponent: 0 gives 1, 1 doubles and -1 halves. This is where the
  // ln 2 in scaleDerivative() comes from.
  localScale = std::exp2(parameters[6]);
  translation = parentTranslation + parentRotation * (parentScale * localTranslation);
  rotation = parentRotation * localRotation;
  scale = parentScale * localScale;
  transformation.linear() = rotation.toRotationMatrix() * scale;
  transformation.translation() = translation;
}

SkeletonState::SkeletonState(const VectorXf& parameters, const Skeleton& skeleton) { set(parameters, skeleton); }

void SkeletonState::set(const VectorXf& parameters, const Skeleton& skeleton) {
  jointParameters = parameters;
  const size_t numJoints = skeleton.joints.size();
  XRLOG_CHECK_AS(jointParameters.size() == gsl::narrow<Eigen::Index>(numJoints * kParametersPerJoint),
                 "jointParameters.size() == gsl::narrow<Eigen::Index>(numJoints * kParametersPerJoint)",
                 "Unexpected joint parameter size. Expected '{}' (# of joints '{}' X kParametersPerJoint '{}') but got "
                 "'{}'.",
                 numJoints * kParametersPerJoint, numJoints, kParametersPerJoint, jointParameters.size());
  // Sized before the loop so that the parent pointers taken below stay valid. A parent must have a
  // lower index than its child, or the child would read a state not yet updated.
  jointState.resize(numJoints);
  for (size_t i = 0; i < numJoints; ++i) {
    const size_t parent = skeleton.joints[i].parent;
    jointState[i].set(skeleton.joints[i], jointParameters.data() + i * kParametersPerJoint,
                      parent == kInvalidIndex ? nullptr : &jointState[parent]);
  }
}

}  // namespace kinetra

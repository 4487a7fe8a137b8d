/*
 * Aims a clavicle at a point built in body space from the wrist's offset to the upper arm's rest
 * point. The constructor measures that point, the clavicle length and a rotation offset in the
 * rest pose. On each solve the wrist offset is damped per axis, and the resulting rotation goes to
 * the character matrix first, then to the local transform.
 */
#include "animation/ik/simple_shoulder_ik_solver.h"

#include <algorithm>

#include "animation/ik/ik_joint_indices.h"
#include "animation/ik/ik_math.h"
#include "core/math/matrix.h"

namespace animation {

using ik::positionOf;
using ik::rotationOf;
using ik::transformPoint;

namespace {

float unit(float value) { return std::clamp(value, 0.0f, 1.0f); }

}  // namespace

SimpleShoulderIkSolver::SimpleShoulderIkSolver(const IkJointIndices& joints, std::shared_ptr<const Hierarchy> hierarchy,
                                               glm::mat4* characterMatrices, std::int32_t side)
    : SimpleIkSolver(std::move(hierarchy), characterMatrices) {
  this->side = side;
  sideSign = side == 0 ? 1.0f : -1.0f;
  shoulderJoint_ = side == 1 ? joints.rightShoulder : joints.leftShoulder;
  upperJoint_ = side == 1 ? joints.rightArm.upper : joints.leftArm.upper;
  wristJoint_ = side == 1 ? joints.rightArm.end : joints.leftArm.end;
  const glm::vec3 s = positionOf(matrix(shoulderJoint_));
  const glm::vec3 a = positionOf(matrix(upperJoint_));
  clavicleLength_ = glm::length(a - s);
  const glm::mat4 restBody = ik::matrixOf(rotationOf(matrix(joints.root)), positionOf(matrix(joints.chest)));
  upperRestPoint_ = transformPoint(math::inverse(restBody), a);
  // Aiming along the rest direction and multiplying by this offset gives back the rest rotation.
  shoulderOffset_ = glm::inverse(ik::lookRotationZ(a - s, glm::vec3(0, 1, 0))) * rotationOf(matrix(shoulderJoint_));
}

void SimpleShoulderIkSolver::solve(std::vector<math::Transform>& pose, IkReferenceFrames& frames) {
  updateCharacterMatrix(pose, shoulderJoint_);
  if (!enabled) return;
  const glm::vec3 rest = upperRestPoint_;
  const glm::vec3 s = positionOf(matrix(shoulderJoint_));
  const glm::vec3 w = transformPoint(frames.inverseBody, positionOf(matrix(wristJoint_)));
  const float dz = w.z - rest.z;

  float y = rest.y;
  if (elevationResistance > 0.01f) y = (1.0f - unit(elevationResistance)) * (w.y - rest.y) + rest.y;
  float z = rest.z;
  if (forwardResistance > 0.01f && dz > 0.0f) {
    z = (1.0f - unit(forwardResistance)) * dz + rest.z;
  } else if (backwardResistance > 0.01f && dz < 0.0f) {
    z = (1.0f - unit(backwardResistance)) * dz + rest.z;
  }
  const float e = unit(elevationRange) * clavicleLength_ * scale;
  if (y < rest.y) {
    y = rest.y;
  } else if (y < rest.y + e) {
    // Squaring softens small lifts yet meets the linear part at e: with e at 0.1, a lift of 0.05
    // becomes 0.025. When e is 0 this branch is not reached, so nothing divides by it.
    y = rest.y + (y - rest.y) * (y - rest.y) / e;
  }
  // A wrist across the body's x = 0 pushes the target forward for either side: a left wrist at x
  // -0.3 with resistance 0.8 adds 0.06 to z.
  if (crossBodyResistance > 0.01f && -w.x * sideSign > 0.0f) z -= w.x * sideSign * (1.0f - unit(crossBodyResistance));

  const glm::vec3 target = transformPoint(frames.body, glm::vec3(rest.x, y, z));
  const glm::vec3 upAxis = rotationOf(frames.body) * glm::vec3(0, 1, 0);
  if (!ik::canLook(target - s, upAxis)) return;
  matrix(shoulderJoint_) = ik::matrixOf(ik::lookRotationZ(target - s, upAxis) * shoulderOffset_, s);
  updateLocalTransform(pose, shoulderJoint_);
}

}  // namespace animation

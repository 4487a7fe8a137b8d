/*
 * Poses a skeleton from head and hand targets, either in one layer or split into a head and spine
 * layer and one layer per arm. A step stores the targets; evaluation turns them into
 * character-space matrices for the effector joints, runs the solvers on those matrices and writes
 * local transforms to the output pose. Each layer owns its matrix buffer, and its solvers receive
 * the buffer's address at construction, so the vector must keep its size afterwards. Solvers run
 * from the body outwards: spine, shoulders, then limbs.
 */
#include "animation/ik/ik_layers.h"

#include <algorithm>
#include <cmath>

#include "animation/hierarchy.h"
#include "animation/ik/ik_math.h"
#include "core/math/matrix.h"
#include "core/math/quaternion.h"
#include "core/object.h"
#include "platform/clock.h"
#include "tracking/input/body_tracking_access.h"

namespace animation {

using ik::matrixOf;
using ik::positionOf;
using ik::rotationOf;

namespace {

math::Transform unsetTarget() {
  math::Transform target;
  target.rotation = math::quat(0, 0, 0, 1);
  // Zero scale gives the target's matrix zero axis columns until setTargets is called.
  target.scale = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  return target;
}

math::Transform fromTracking(const kyxAvatar2Transform& t) {
  math::Transform out;
  out.translation = glm::vec4(t.position.x, t.position.y, t.position.z, 1.0f);
  // math::quat takes x, y, z, w, whereas glm::quat's own constructor takes w first.
  out.rotation = math::quat(t.orientation.x, t.orientation.y, t.orientation.z, t.orientation.w);
  out.scale = glm::vec4(t.scale.x, t.scale.y, t.scale.z, 1.0f);
  return out;
}

}  // namespace

IkLayer::IkLayer(std::int32_t order, std::shared_ptr<const Hierarchy> hierarchy, const IkJointIndices& joints)
    : MixerLayer(order, 1),
      hierarchy_(std::move(hierarchy)),
      targets_{unsetTarget(), unsetTarget(), unsetTarget()},
      characterMatrices_(hierarchy_->getJointCount(), glm::mat4(1.0f)),
      effectors_{{{joints.head, joints.headTarget},
                  {joints.leftArm.end, joints.leftHandTarget},
                  {joints.rightArm.end, joints.rightHandTarget}}} {
  const auto& rest = hierarchy_->defaultPose->jointTransforms;
  // One forward pass is enough only if parents have lower indices than their children; otherwise a
  // child would be multiplied by a matrix still at identity.
  for (std::size_t j = 0; j < characterMatrices_.size(); ++j) {
    const std::int32_t parent = hierarchy_->parents[j];
    const glm::mat4 local = matrixOf(rest[j]);
    characterMatrices_[j] = parent < 0 ? local : characterMatrices_[static_cast<std::size_t>(parent)] * local;
  }
  for (Effector& effector : effectors_) {
    // The joint's rest matrix as seen from its target joint. With the target at height 1.7 and the
    // head at 1.6, both unrotated, the offset is -0.1, so a target moved to 1.5 puts the head at
    // 1.4.
    effector.offset = math::inverse(characterMatrices_[static_cast<std::size_t>(effector.targetJoint)]) *
                      characterMatrices_[static_cast<std::size_t>(effector.joint)];
  }
}

void IkLayer::setTargets(const math::Transform& head, const math::Transform& leftHand,
                         const math::Transform& rightHand) {
  targets_ = {head, leftHand, rightHand};
}

void IkLayer::placeEffector(std::size_t index) {
  const Effector& effector = effectors_[index];
  // Changes the matrix alone; the pose follows when a solver writes its local transforms.
  characterMatrices_[static_cast<std::size_t>(effector.joint)] = matrixOf(targets_[index]) * effector.offset;
}

void IkLayer::startFromRest(Pose& out, const std::vector<std::uint8_t>& jointMask) const {
  out.jointTransforms = hierarchy_->defaultPose->jointTransforms;
  out.setMask.jointMask = jointMask;
  std::fill(out.setMask.floatMask.begin(), out.setMask.floatMask.end(), 0);
}

// The fallback without solvers: each effector joint is moved onto its target and the others keep
// their rest transforms. Parent matrices here are those of the rest pose, which matches the output
// because the parents are not moved. Rest scale stays, as just rotation and translation are
// written.
void IkLayer::doEvaluation(const PoseMask*, Pose& out, const Pose&, PosePool&) {
  startFromRest(out, std::vector<std::uint8_t>(characterMatrices_.size(), 1));
  for (std::size_t k = 0; k < effectors_.size(); ++k) {
    const Effector& effector = effectors_[k];
    const glm::mat4 placed = matrixOf(targets_[k]) * effector.offset;
    const std::int32_t parent = hierarchy_->parents[static_cast<std::size_t>(effector.joint)];
    const glm::mat4 local =
        parent < 0 ? placed : math::inverse(characterMatrices_[static_cast<std::size_t>(parent)]) * placed;
    math::Transform& transform = out.jointTransforms[static_cast<std::size_t>(effector.joint)];
    transform.rotation = rotationOf(local);
    transform.translation = glm::vec4(positionOf(local), 1.0f);
  }
}

ArmIkLayer::ArmIkLayer(std::int32_t order, std::shared_ptr<const Hierarchy> hierarchy, const IkJointIndices& joints,
                       std::int32_t side)
    : IkLayer(order, std::move(hierarchy), joints),
      workPose_(hierarchy_),
      chestJoint_(joints.chest),
      effectorIndex_(side == 1 ? 2 : 1) {
  // The work pose has the shoulder and arm joints set and nothing else, so the overlay at the end
  // of evaluation leaves the spine to other layers.
  workPose_.jointTransforms = hierarchy_->defaultPose->jointTransforms;
  workPose_.clearFlags();
  const std::int32_t shoulder = side == 1 ? joints.rightShoulder : joints.leftShoulder;
  (side == 1 ? joints.rightArm : joints.leftArm).markJoints(workPose_.setMask.jointMask);
  workPose_.setMask.jointMask[static_cast<std::size_t>(shoulder)] = 1;
  // Rotation from chest to root in the rest pose. Multiplying a chest rotation by it gives a body
  // frame that equals the root's rotation when the chest is at rest.
  restBodyOffset_ = glm::inverse(rotationOf(characterMatrices_[static_cast<std::size_t>(joints.chest)])) *
                    rotationOf(characterMatrices_[static_cast<std::size_t>(joints.root)]);
  for (std::int32_t joint = shoulder; joint >= 0; joint = hierarchy_->parents[static_cast<std::size_t>(joint)])
    chain_.push_back(joint);
  // The walk collected the shoulder first and the root last; ascending order puts parents before
  // children for the matrix update in evaluation.
  std::ranges::sort(chain_);
  shoulderSolver_.emplace(joints, hierarchy_, characterMatrices_.data(), side);
  limbSolver_.emplace(joints, hierarchy_, characterMatrices_.data(), side, 0);
}

void ArmIkLayer::doEvaluation(const PoseMask*, Pose& out, const Pose& in, PosePool&) {
  placeEffector(effectorIndex_);
  for (std::int32_t joint : chain_) {
    const auto j = static_cast<std::size_t>(joint);
    // A joint the input does not set keeps its matrix from the previous evaluation, or from rest
    // at first, and its children still build on that.
    if (j >= in.jointTransforms.size() || in.setMask.jointMask[j] == 0) continue;
    const std::int32_t parent = hierarchy_->parents[j];
    const glm::mat4 local = matrixOf(in.jointTransforms[j]);
    characterMatrices_[j] = parent < 0 ? local : characterMatrices_[static_cast<std::size_t>(parent)] * local;
  }
  const glm::mat4& chest = characterMatrices_[static_cast<std::size_t>(chestJoint_)];
  IkReferenceFrames frames;
  // No head and spine solver runs in this layer, so the body frame is derived from the incoming
  // chest.
  frames.body = matrixOf(rotationOf(chest) * restBodyOffset_, positionOf(chest));
  frames.inverseBody = math::inverse(frames.body);
  // The shoulder goes first because the arm hangs from it.
  shoulderSolver_->solve(workPose_.jointTransforms, frames);
  limbSolver_->solve(workPose_.jointTransforms, frames);
  // Clearing the flags first means that out ends up with just the work pose's entries set.
  out.clearFlags();
  out.overlaySetEntries(workPose_);
}

HeadSpineIkLayer::HeadSpineIkLayer(std::int32_t order, std::shared_ptr<const Hierarchy> hierarchy,
                                   const IkJointIndices& joints)
    : IkLayer(order, std::move(hierarchy), joints), jointMask_(characterMatrices_.size(), 0) {
  for (std::int32_t joint : {joints.root, joints.hips, joints.chest, joints.neck, joints.head})
    jointMask_[static_cast<std::size_t>(joint)] = 1;
  for (std::int32_t joint : joints.spine) jointMask_[static_cast<std::size_t>(joint)] = 1;
  headSpineSolver_.emplace(joints, hierarchy_, characterMatrices_.data(), platform::monotonicClock());
}

void HeadSpineIkLayer::doEvaluation(const PoseMask*, Pose& out, const Pose&, PosePool&) {
  startFromRest(out, jointMask_);
  // The hands are placed too, although the mask leaves them out of this layer's output.
  for (std::size_t k = 0; k < effectors_.size(); ++k) placeEffector(k);
  IkReferenceFrames frames;
  headSpineSolver_->solve(out.jointTransforms, frames);
}

SimpleThreePointIk::SimpleThreePointIk(std::int32_t order, std::shared_ptr<const Hierarchy> hierarchy,
                                       const IkJointIndices& joints)
    : IkLayer(order, std::move(hierarchy), joints), jointMask_(characterMatrices_.size(), 0) {
  // This marks the legs as well, so with their solvers off they are still output as set, at their
  // rest transforms.
  joints.markJoints(jointMask_);
  glm::mat4* matrices = characterMatrices_.data();
  headSpineSolver_.emplace(joints, hierarchy_, matrices, platform::monotonicClock());
  leftShoulderSolver_.emplace(joints, hierarchy_, matrices, 0);
  rightShoulderSolver_.emplace(joints, hierarchy_, matrices, 1);
  leftArmSolver_.emplace(joints, hierarchy_, matrices, 0, 0);
  rightArmSolver_.emplace(joints, hierarchy_, matrices, 1, 0);
  leftLegSolver_.emplace(joints, hierarchy_, matrices, 0, 1);
  rightLegSolver_.emplace(joints, hierarchy_, matrices, 1, 1);
  leftLegSolver_->enabled = false;
  rightLegSolver_->enabled = false;
}

void SimpleThreePointIk::doEvaluation(const PoseMask*, Pose& out, const Pose&, PosePool&) {
  startFromRest(out, jointMask_);
  for (std::size_t k = 0; k < effectors_.size(); ++k) placeEffector(k);
  std::vector<math::Transform>& pose = out.jointTransforms;
  // Order matters: the shoulders hang from the solved spine and the arms from the solved
  // shoulders. The same frames_ object is passed to each solver in turn.
  headSpineSolver_->solve(pose, frames_);
  rightShoulderSolver_->solve(pose, frames_);
  leftShoulderSolver_->solve(pose, frames_);
  rightArmSolver_->solve(pose, frames_);
  leftArmSolver_->solve(pose, frames_);
  leftLegSolver_->solve(pose, frames_);
  rightLegSolver_->solve(pose, frames_);
}

std::optional<std::array<math::Transform, 3>> trackedIkTargets(const avatar::Entity* entity) {
  // The null and liveness tests come before the dereference, since the entity may be gone while a
  // layer still holds its pointer.
  const kyxAvatar2TrackingState* data =
      entity != nullptr && object::Object::isAlive(entity) ? input::getTrackingData(*entity) : nullptr;
  if (data == nullptr) return std::nullopt;
  std::array<math::Transform, 3> targets = {fromTracking(data->headsetTransform), math::Transform{}, math::Transform{}};
  for (std::size_t hand = 0; hand < 2; ++hand)
    if (data->controllerActive[hand] != 0) targets[hand + 1] = fromTracking(data->controllerTransforms[hand]);
  const float a = 1.5707964f;
  // A quaternion stores the sine and cosine of half the angle, so a quarter-turn value here,
  // giving about (0, 1, 0, 0), rotates by a half turn.
  const glm::quat halfTurn = math::quat(0.0f, std::sin(a), 0.0f, std::cos(a));
  // Multiplying on the right turns each target about its own Y axis. The loop includes inactive
  // hands, whose default rotation is turned as well.
  for (math::Transform& target : targets) target.rotation = target.rotation * halfTurn;
  return targets;
}

void SimpleAvatarIkLayer::doStep(float) {
  const std::optional<std::array<math::Transform, 3>> targets = trackedIkTargets(entity_);
  if (!targets) {
    // Losing tracking resets the targets to default transforms, without the half turn, instead of
    // holding the last ones.
    setTargets(math::Transform{}, math::Transform{}, math::Transform{});
    return;
  }
  setTargets((*targets)[0], (*targets)[1], (*targets)[2]);
}

}  // namespace animation

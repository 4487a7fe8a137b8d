/*
 * Adjusts the runtime rig pose in the output, first at the head and pelvis, then at the arms. Each
 * evaluation rechecks initialize, copies the input pose when the output is a different one, and
 * calls solve, which records the end-effector targets, reports them to the host, applies the
 * reproportion pose, runs the solvers and applies the inverse reproportion pose. An arm with an
 * override aims at the same record the host's callback is given. Losing the rig, the input or the
 * hierarchy makes the next successful initialize rebuild the solvers and the mask.
 */
#include "animation/layers/skeletal_constraint_solver_layer.h"

#include "animation/asset_resolver.h"
#include "animation/hash_name.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "logger/logger.h"
#include "core/profiling/named_scope.h"
#include "core/profiling/source_log.h"
#include "rig/resolver/rig_resolver_component.h"
#include "animation/ik/controller_ik_offsets.h"
#include "animation/service/end_effector_component.h"
#include "animation/service/rig_state.h"
#include "animation/service/tracking_targets.h"
#include "entities/animation_input_data_component.h"
#include "entities/entity.h"
#include "tracking/input/body_tracking_access.h"
#include "entities/render/render_math.h"

namespace animation {
namespace {

constexpr const char* kHead = "RTRig_Head";
constexpr const char* kLeftWrist = "RTRig_L_Wrist";
constexpr const char* kRightWrist = "RTRig_R_Wrist";
constexpr std::uint64_t kPelvisHash = hashNameCStr("RTRig_Pelvis", kStandardSeed);
constexpr std::uint64_t kHeadHash = hashNameCStr(kHead, kStandardSeed);
constexpr std::uint64_t kLeftShoulderHash = hashNameCStr("RTRig_L_Shoulder", kStandardSeed);
constexpr std::uint64_t kRightShoulderHash = hashNameCStr("RTRig_R_Shoulder", kStandardSeed);
constexpr std::uint64_t kLeftWristHash = hashNameCStr(kLeftWrist, kStandardSeed);
constexpr std::uint64_t kRightWristHash = hashNameCStr(kRightWrist, kStandardSeed);
// Retarget joint types of the left and right wrist, left and right ankle.
constexpr std::array<std::int32_t, 4> kLimbJointTypes{19, 23, 4, 8};

bool inRange(std::int32_t joint, const Hierarchy& hierarchy) {
  return joint >= 0 && static_cast<std::uint64_t>(joint) < hierarchy.getJointCount();
}

// The tracking pose the entity's input holds while its hierarchy lives; else null.
const Pose* liveInputPose(const avatar::Entity& entity) {
  const auto* input = entity.getComponent<entities::AnimationInputDataComponent>();
  if (input == nullptr || !input->bodyTrackingHandle || input->bodyTrackingHandle->hierarchy.expired()) return nullptr;
  return input->bodyTrackingHandle.get();
}

// An active controller is enough by itself; a bare hand must be both tracked and of high
// confidence, and missing hand data counts as absent.
bool handPresent(const kyxAvatar2TrackingState& tracking, const kyxAvatar2HandTrackingState* hands, std::size_t side) {
  if (tracking.controllerActive[side] != 0) return true;
  return hands != nullptr && hands->isTracked[side] != 0 && hands->isHighConfidence[side] != 0;
}

}  // namespace

SkeletalConstraintSolverLayer::SkeletalConstraintSolverLayer(avatar::Entity* entity, std::int32_t order)
    : MixerLayer(order, 1), entity_(entity) {}

SkeletalConstraintSolverLayer::~SkeletalConstraintSolverLayer() = default;

void SkeletalConstraintSolverLayer::setPreIkCallback(kyxAvatar2PreIkEndEffectorTransformCallback callback,
                                                     bool enabled) {
  preIkCallback_ = callback;
  // Disabling stores phase 0, which report turns away; enabling stores 1, so report(1) reaches the
  // callback.
  preIkPhase_ = enabled ? kSolvePhase : 0;
}

void SkeletalConstraintSolverLayer::report(std::uint8_t phase) const {
  if (preIkCallback_ == nullptr || phase == 0 || phase != preIkPhase_ || entity_ == nullptr) return;
  for (std::int32_t limb = 0; limb < kLimbCount; ++limb) {
    const PreIkEndEffectorRecord& record = preIkRecords_[static_cast<std::size_t>(limb)];
    // A cleared flag may sit beside a transform from an earlier solve, so the flag alone decides.
    if (!record.set) continue;
    // The host gets a pointer to a local copy, valid only during the call.
    const kyxAvatar2Transform target = math::toHostTransform(record.transform);
    preIkCallback_(entity_->id(), limb, &target);
  }
}

void SkeletalConstraintSolverLayer::doStep(float /*dt*/) {}

void SkeletalConstraintSolverLayer::doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) {
  // A resolver that is not an avatar resolver, null included, leaves no hierarchy, and evaluation
  // then writes nothing.
  hierarchy_ =
      dynamic_cast<const IAvatarAssetResolver*>(resolver.get()) != nullptr ? resolver->getHierarchy() : nullptr;
  initialised_ = false;
}

void SkeletalConstraintSolverLayer::noteState(StepNotes& notes) const {
  MixerLayer::noteState(notes);
  notes.note(&initialised_, sizeof(initialised_));
}

bool SkeletalConstraintSolverLayer::initialize() {
  if (entity_ == nullptr || !hasResolvedRig(*entity_) || liveInputPose(*entity_) == nullptr || !hierarchy_) {
    initialised_ = false;
    return false;
  }
  if (initialised_) return true;
  limbJoints_ = kLimbJointTypes;
  const Hierarchy& hierarchy = *hierarchy_;
  const std::array<std::pair<std::uint64_t, std::uint64_t>, 2> arms{
      {{kLeftShoulderHash, kLeftWristHash}, {kRightShoulderHash, kRightWristHash}}};
  for (std::size_t limb = 0; limb < aimChains_.size(); ++limb) {
    AimChain& chain = aimChains_[limb];
    // Limbs 2 and 3 have no entry in arms, so their chains stay at -1 and invalid and they get no
    // aim solver; an override for them is reported to the host but moves no joint.
    chain = {};
    if (limb < arms.size()) {
      chain.root = hierarchy.findJointIndexByHash(arms[limb].first);
      chain.tip = hierarchy.findJointIndexByHash(arms[limb].second);
      chain.valid = inRange(chain.root, hierarchy) && inRange(chain.tip, hierarchy);
      if (!chain.valid)
        KYX_LOG_AS(logger::Level::Critical, "SkeletalConstraintSolverLayer",
            "The aim IK config is invalid as at least one target joint does not exist.");
    }
    // An old solver was built for earlier chain joints and must go even when the new chain is
    // invalid, as solve tests only whether a solver and a target exist.
    aimSolvers_[limb].reset();
    if (chain.valid) aimSolvers_[limb].emplace(hierarchy_, chain.root, chain.tip);
  }
  const std::int32_t pelvis = hierarchy.findJointIndexByHash(kPelvisHash);
  const std::int32_t head = hierarchy.findJointIndexByHash(kHeadHash);
  headPelvisSolver_.reset();
  if (inRange(pelvis, hierarchy) && inRange(head, hierarchy)) {
    headPelvisSolver_.emplace(hierarchy_, head, pelvis);
  } else {
    KYX_LOG_AS(logger::Level::Critical, "SkeletalConstraintSolverLayer",
        "The aim IK config is invalid as at least one target joint does not exist.");
  }
  // Both reproportion corrections are blended through this mask, built from the head and the two
  // wrists.
  ikPoseMask_ = makeHierarchyMask(hierarchy, "ikPoseMask", {kHead, kLeftWrist, kRightWrist}, {}, false);
  initialised_ = true;
  KYX_LOG_AS(logger::Level::Info, "SkeletalConstraintSolverLayer", "Skeletal constraint solver layer initialized");
  return true;
}

void SkeletalConstraintSolverLayer::doEvaluation(const PoseMask* /*mask*/, Pose& out, const Pose& in,
                                                 PosePool& /*pool*/) {
  KYX_NAMED_SCOPE("SkeletalConstraintSolverLayer::doEvaluation");
  if (!initialize()) return;
  // When both names refer to one pose its data is already in place; otherwise the solvers need the
  // whole input copied first, and an incompatible output is left untouched.
  if (&out != &in) {
    if (!out.isCompatible(in)) return;
    out.jointTransforms = in.jointTransforms;
    out.floatValues = in.floatValues;
    out.setMask = in.setMask;
  }
  solve(out, liveInputPose(*entity_), input::getTrackingData(*entity_));
}

void SkeletalConstraintSolverLayer::applyCorrection(Pose& out, bool inverse) const {
  const auto* resolver = entity_->getComponent<runtime_rig::resolver::RigResolverComponent>();
  if (resolver == nullptr || !ikPoseMask_ || !ikPoseMask_->mask) return;
  const std::shared_ptr<const Pose>& correction =
      inverse ? resolver->inverseReproportionPose() : resolver->reproportionPose();
  // solve calls this before and after its solvers, the second time with the inverse pose, so a
  // missing mask skips both blends alike.
  if (correction) blendAdditive(out, *correction, out, 1.0f, ikPoseMask_->mask.get());
}

void SkeletalConstraintSolverLayer::solve(Pose& out, const Pose* inputPose, const kyxAvatar2TrackingState* tracking) {
  const auto* endEffectors = entity_->getComponent<EndEffectorComponent>();
  for (std::int32_t limb = 0; limb < kLimbCount; ++limb) {
    PreIkEndEffectorRecord& record = preIkRecords_[static_cast<std::size_t>(limb)];
    const std::optional<math::Transform> target =
        endEffectors != nullptr ? endEffectors->targetTransform(limb) : std::nullopt;
    // Written for all four limbs each time, so an override the host has dropped does not linger.
    record.set = target.has_value();
    if (target) record.transform = *target;
  }
  // Must follow the loop above, so that the host sees this evaluation's targets.
  report(kSolvePhase);
  applyCorrection(out, false);
  // Runs before the arms because it moves the pelvis; a later move would carry the wrists off
  // their targets.
  if (tracking != nullptr && tracking->headsetActive != 0 && headPelvisSolver_) {
    const kyxAvatar2HandTrackingState* hands = input::getHandTrackingState(*entity_);
    const bool anyHand = handPresent(*tracking, hands, 0) || handPresent(*tracking, hands, 1);
    headPelvisSolver_->solve(headTargetFromTracking(*tracking), out, anyHand);
  }
  for (std::int32_t limb = 0; limb < kLimbCount; ++limb) {
    const auto index = static_cast<std::size_t>(limb);
    std::optional<math::Transform> target;
    // The host's override wins; without one, an arm falls back to the tracked wrist, and a limb
    // with neither is left as posed.
    if (preIkRecords_[index].set) {
      target = preIkRecords_[index].transform;
    } else if (limb < 2 && aimChains_[index].valid) {
      target = computeWristTarget(*entity_, tracking, inputPose, limbJoints_[index], limb);
    }
    if (aimSolvers_[index] && target) aimSolvers_[index]->solve(*target, out);
  }
  applyCorrection(out, true);
}

}  // namespace animation

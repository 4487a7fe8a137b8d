/*
 * Runs one of two retarget routes from the tracking pose to the target hierarchy. Each evaluation
 * calls initialize, which builds the route and the hand joint lists on first use and again after
 * the assets, the input generation or the input's presence change; retargetPose then maps the pose
 * and reproportionHands resizes the hands in place. On the rig route the order is fixed: retarget,
 * root turn, additive alignment, with the debug drawings taken before and after the last step.
 * Without a usable input or hierarchy the evaluation stops after clearing the output's flags.
 */
#include "animation/layers/retarget_layer.h"

#include <algorithm>

#include "animation/asset_resolver.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "animation/vector_rotation.h"
#include "animation/debug/debug_draw.h"
#include "logger/logger.h"
#include "core/profiling/named_scope.h"
#include "core/profiling/source_log.h"
#include "rig/rig_graph_retargeter.h"
#include "animation/layers/retarget_debug_drawing.h"
#include "animation/service/rig_state.h"
#include "entities/animation_input_data_component.h"
#include "entities/entity.h"
#include "tracking/input/body_tracking_access.h"

namespace animation {
namespace {

constexpr std::int32_t kHeadType = 15;
constexpr std::int32_t kWristTypes[2] = {19, 23};

// The input pose when it is usable: set, of a live hierarchy with a default pose.
const Pose* usableInput(const entities::AnimationInputDataComponent* input) {
  // The returned pointer borrows from the input's handle, so it is good only while the component
  // keeps that handle.
  if (input == nullptr || !input->bodyTrackingHandle) return nullptr;
  const std::shared_ptr<const Hierarchy> owner = input->bodyTrackingHandle->hierarchy.lock();
  return owner && owner->defaultPose ? input->bodyTrackingHandle.get() : nullptr;
}

std::optional<float> headHeight(const Hierarchy& hierarchy) {
  const std::int32_t head = hierarchy.indexer.getRetargetJointIndex(kHeadType);
  if (head < 0 || !hierarchy.defaultPose) {
    KYX_LOG_AS(logger::Level::Warn, "RetargetLayer",
        "Cannot compute reproportion, due to unassociated joint type for head on hier: %s",
            hierarchy.name.c_str());
    return std::nullopt;
  }
  const std::optional<math::Transform> world = getWorldSpaceJointTransform(*hierarchy.defaultPose, head);
  return world ? std::optional<float>(world->translation.y) : std::nullopt;
}

// Appends a joint before its children, so the wrist comes first. With childRanges {2, 4} for joint
// 5 and childIndices 6 and 9 at entries 2 and 3, the list becomes 5, 6, what lies below 6, then 9
// and what lies below it.
void collectBelow(const Hierarchy& hierarchy, std::int32_t joint, std::vector<std::int32_t>& joints) {
  joints.push_back(joint);
  const ChildRange range = hierarchy.childRanges[static_cast<std::size_t>(joint)];
  for (std::int32_t c = range.begin; c < range.end; ++c)
    collectBelow(hierarchy, hierarchy.childIndices[static_cast<std::size_t>(c)], joints);
}

}  // namespace

std::optional<HandReproportionJoints> collectHandJoints(const Hierarchy& hierarchy, std::int32_t wrist) {
  // A negative index, as for a hierarchy without this wrist type, ends here with an empty hand,
  // which reproportionHands skips.
  if (wrist < 0 || static_cast<std::uint64_t>(wrist) >= hierarchy.getJointCount()) return std::nullopt;
  HandReproportionJoints hand{wrist, {}};
  collectBelow(hierarchy, wrist, hand.joints);
  return hand;
}

float headHeightRatio(const Hierarchy& target, const Hierarchy& source) {
  const std::optional<float> targetHeight = headHeight(target);
  const std::optional<float> sourceHeight = headHeight(source);
  // Also guards the division against a target head at height 0. Heads at 1.6 in the source and 1.5
  // in the target give about 1.07.
  if (!targetHeight || !sourceHeight || *targetHeight == 0.0f) return 1.0f;
  return *sourceHeight / *targetHeight;
}

RetargetLayer::RetargetLayer(avatar::Entity* entity, std::int32_t order) : MixerLayer(order, 1), entity_(entity) {
  // The scale stays zero until buildRigGraphRoute stores the real turn; retargetPose reads the
  // alignment only once that call has made a retargeter.
  rootAlignment_.scale = glm::vec4(0.0f);
}

RetargetLayer::~RetargetLayer() = default;

void RetargetLayer::doStep(float /*dt*/) {}

void RetargetLayer::doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) {
  // A null resolver fails the cast as well, and the cleared hierarchy then makes initialize return
  // false.
  if (const auto* avatarResolver = dynamic_cast<const IAvatarAssetResolver*>(resolver.get())) {
    hierarchy_ = avatarResolver->getHierarchy();
    rigGraph_ = avatarResolver->findRigGraph("body_to_runtime_rig");
    if (!rigGraph_) KYX_LOG_AS(logger::Level::Critical, "RetargetLayer",
        "body_to_runtime_rig riggraph wasn't found in the assets");
  } else {
    hierarchy_.reset();
  }
  initialized_ = false;
}

std::shared_ptr<Pose> heightOffsetPose(const Hierarchy& target, float ratio) {
  std::shared_ptr<Pose> offset = target.acquirePooledPose();
  offset->makeAdditiveIdentity();
  if (!offset->jointTransforms.empty()) offset->jointTransforms[0].scale = glm::vec4(ratio, ratio, ratio, 1.0f);
  return offset;
}

void RetargetLayer::buildRigGraphRoute(const std::shared_ptr<const Hierarchy>& source) {
  const std::shared_ptr<Pose> offset = heightOffsetPose(*hierarchy_, headHeightRatio(*hierarchy_, *source));
  std::shared_ptr<Pose> alignment = runtime_rig::BodyRTAlignmentGraph(*source, *hierarchy_, offset).computeAlignment();
  if (rigGraph_) retargeter_ = runtime_rig::createRigGraphRetargeter(rigGraph_, *source, *hierarchy_, alignment, 0);
  // Reached with a graph only when it produced no retargeter; the fallback shares the graph
  // retargeter's base type, so retargetPose needs no separate case.
  if (!retargeter_) {
    if (rigGraph_)
      KYX_LOG_AS(logger::Level::Critical, "RetargetLayer",
              "body_to_runtime_rig graph failed to execute and a fallback will be used instead");
    retargeter_ = std::make_shared<runtime_rig::BodyToRuntimeRigRetarget>(*source, *hierarchy_, alignment);
  }
  // Comes after the retargeter is built, which is given the alignment as computed. The inversion
  // is in place, and retargetPose later blends this inverse over the result.
  alignment->invertAdditive(*alignment);
  alignmentPose_ = alignment;
  const glm::vec3 axis(hierarchy_->referenceAxis[0], hierarchy_->referenceAxis[1], hierarchy_->referenceAxis[2]);
  rootAlignment_ = math::Transform::identity();
  // Turns the hierarchy's reference axis onto negative Z; an axis already there needs no turn.
  rootAlignment_.rotation = rotationBetweenVectors(axis, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
}

void RetargetLayer::noteState(StepNotes& notes) const {
  MixerLayer::noteState(notes);
  notes.note(&initialized_, sizeof(initialized_));
}

bool RetargetLayer::initialize() {
  const auto* input = entity_->getComponent<entities::AnimationInputDataComponent>();
  const Pose* pose = usableInput(input);
  // A lost input or a new tracking generation forces a rebuild. Testing pose first also protects
  // the read of input, since a null input yields a null pose.
  if (pose == nullptr || static_cast<std::int64_t>(input->bodyTrackingChanges) != inputGeneration_) {
    initialized_ = false;
    poseRetargeter_.reset();
  }
  if (initialized_) return true;
  if (pose == nullptr || !hierarchy_) return false;
  const std::shared_ptr<const Hierarchy> source = pose->hierarchy.lock();
  if (hasResolvedRig(*entity_)) {
    buildRigGraphRoute(source);
  } else {
    poseRetargeter_.emplace(*source, *hierarchy_);
  }
  inputGeneration_ = input->bodyTrackingChanges;
  for (std::size_t h = 0; h < 2; ++h)
    hands_[h] = collectHandJoints(*hierarchy_, hierarchy_->indexer.getRetargetJointIndex(kWristTypes[h]));
  initialized_ = true;
  KYX_LOG_AS(logger::Level::Info, "RetargetLayer", "Retarget layer initialized on entity %d", entity_->id());
  return true;
}

void RetargetLayer::doEvaluation(const PoseMask* /*mask*/, Pose& out, const Pose& /*in*/, PosePool& /*pool*/) {
  KYX_NAMED_SCOPE("RetargetLayer::doEvaluation");
  out.clearFlags();
  if (!initialize()) return;
  const auto* input = entity_->getComponent<entities::AnimationInputDataComponent>();
  if (input == nullptr || !input->bodyTrackingHandle) return;
  const Pose& source = *input->bodyTrackingHandle;
  if (!retargetPose(source, out) || !entity_->reproportionsHands()) return;
  KYX_NAMED_SCOPE("RetargetLayer::reproportionHands");
  if (const kyxAvatar2TrackingState* tracking = input::getTrackingData(*entity_))
    reproportionHands(hands_, *tracking, source.handScales, out);
}

bool RetargetLayer::retargetPose(const Pose& source, Pose& out) {
  KYX_NAMED_SCOPE("RetargetLayer::retargetPose");
  // This route ends here: no root turn, alignment or debug drawing applies to it.
  if (!hasResolvedRig(*entity_)) return poseRetargeter_ && poseRetargeter_->retarget(source, out);
  if (!retargeter_) return false;
  const avatar::RootRecord root = entity_->getRootTransform();
  // Must precede retargetDebugFlags, which reads the flags back from what is stored here for this
  // thread.
  debug::setThreadDebugRootTransform({root.transform, root.skeletonDrawingFlags});
  retargeter_->retarget(source, out);
  out.transformRoot(rootAlignment_);
  const std::uint32_t flags = retargetDebugFlags();
  drawRetargetStages(entity_->id(), flags, source, out, alignmentPose_.get(), rootAlignment_);
  if (alignmentPose_) blendAdditive(out, *alignmentPose_, out, 1.0f);
  drawRetargetResult(entity_->id(), flags, out);
  return true;
}

void reproportionHands(const HandJointSets& hands, const kyxAvatar2TrackingState& tracking,
                       const float (&handScales)[2], Pose& out) {
  for (std::size_t h = 0; h < 2; ++h) {
    if (tracking.controllerActive[h] != 0 || !hands[h]) continue;
    const float s = handScales[h];
    const float d = (s - 1.0f) * 0.75f + 1.0f;
    const HandReproportionJoints& hand = *hands[h];
    if (static_cast<std::size_t>(hand.wrist) >= out.jointTransforms.size()) continue;
    out.jointTransforms[static_cast<std::size_t>(hand.wrist)].scale = glm::vec4(d, d, d, 1.0f);
    // The positions take what the wrist's scale leaves out, so d times factor is s again: s = 1.2
    // gives d = 1.15 and a factor of about 1.043. The wrist is in its own list, so its position is
    // scaled too.
    const float factor = s / d;
    for (const std::int32_t joint : hand.joints) {
      glm::vec4& position = out.jointTransforms[static_cast<std::size_t>(joint)].translation;
      position = glm::vec4(glm::vec3(position) * factor, position.w);
    }
  }
}

}  // namespace animation

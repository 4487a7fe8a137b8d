/*
 * Builds a pose from an entity's tracking data at each evaluation and registers the node type that
 * does so. The work falls in two parts that share the node's State: an asset refresh resolves the
 * joint indices and makes the retarget layer and the finger mask, and the evaluation reads them.
 * The evaluation starts from the default pose and places the root, the head, the limbs and then
 * the fingers, in that order, because a joint's local transform is worked out from where its
 * parent already stands. Before a refresh has supplied an entity it still puts out the default
 * pose with its root turned.
 */
#include "behavior/nodes/avatar/tracker_node.h"

#include <array>
#include <string_view>
#include <vector>

#include "animation/asset_resolver.h"
#include "animation/hash_name.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/pose_accessor.h"
#include "animation/pose_operations.h"
#include "behavior/animation_context.h"
#include "behavior/behavior_pose.h"
#include "behavior/data_type.h"
#include "core/profiling/source_log.h"
#include "behavior/nodes/node_class.h"
#include "behavior/nodes/pose_node_context.h"
#include "core/math/quaternion.h"
#include "animation/service/end_effector_component.h"
#include "animation/layers/retarget_layer.h"
#include "animation/service/tracking_targets.h"
#include "behavior/nodes/avatar/entity_refresh.h"
#include "entities/entity.h"
#include "tracking/input/body_tracking_access.h"

namespace animation {
namespace {

using avatar::behavior::BehaviorPose;
using avatar::behavior::NodeEvalContext;
using PosePointer = std::shared_ptr<BehaviorPose>;

constexpr const char* kSource = "TrackerNode";

// The order must follow the Joint enum: refreshAssets fills state.joints by position here, and the
// evaluation reads them by enum value. An enum value added without a name here would get a hash of
// zero and no compile error.
constexpr std::array<std::uint64_t, TrackerNode::JointCount> kJointHashes{
    hashNameCStr("RTRig_Root", kStandardSeed),    hashNameCStr("RTRig_Head", kStandardSeed),
    hashNameCStr("RTRig_L_Wrist", kStandardSeed), hashNameCStr("RTRig_R_Wrist", kStandardSeed),
    hashNameCStr("RTRig_L_Ankle", kStandardSeed), hashNameCStr("RTRig_R_Ankle", kStandardSeed)};

// The 40 finger joints, left hand first, each hand from the thumb to the little finger.
constexpr std::array<std::string_view, 40> kHandPoseJointNames{
    "RTRig_L_ThumbCarpal", "RTRig_L_ThumbMeta",      "RTRig_L_ThumbProximal",      "RTRig_L_ThumbDistal",
    "RTRig_L_IndexMeta",   "RTRig_L_IndexProximal",  "RTRig_L_IndexIntermediate",  "RTRig_L_IndexDistal",
    "RTRig_L_MiddleMeta",  "RTRig_L_MiddleProximal", "RTRig_L_MiddleIntermediate", "RTRig_L_MiddleDistal",
    "RTRig_L_RingMeta",    "RTRig_L_RingProximal",   "RTRig_L_RingIntermediate",   "RTRig_L_RingDistal",
    "RTRig_L_PinkyMeta",   "RTRig_L_PinkyProximal",  "RTRig_L_PinkyIntermediate",  "RTRig_L_PinkyDistal",
    "RTRig_R_ThumbCarpal", "RTRig_R_ThumbMeta",      "RTRig_R_ThumbProximal",      "RTRig_R_ThumbDistal",
    "RTRig_R_IndexMeta",   "RTRig_R_IndexProximal",  "RTRig_R_IndexIntermediate",  "RTRig_R_IndexDistal",
    "RTRig_R_MiddleMeta",  "RTRig_R_MiddleProximal", "RTRig_R_MiddleIntermediate", "RTRig_R_MiddleDistal",
    "RTRig_R_RingMeta",    "RTRig_R_RingProximal",   "RTRig_R_RingIntermediate",   "RTRig_R_RingDistal",
    "RTRig_R_PinkyMeta",   "RTRig_R_PinkyProximal",  "RTRig_R_PinkyIntermediate",  "RTRig_R_PinkyDistal"};

// A half turn about +Y.
const glm::quat& rootTurn() {
  static const glm::quat turn = math::quat(0.0f, 1.0f, 0.0f, -4.371139e-8f);
  return turn;
}

// A joint the hierarchy lacks is stored as -1, so the sign is tested before the cast to an
// unsigned index.
bool inPose(std::int32_t joint, const Pose& pose) {
  return joint >= 0 && static_cast<std::size_t>(joint) < pose.jointTransforms.size();
}

// Gives the joint the character-space target: its local transform against its parent as
// the accessor already places it, marked set, and recorded for the joints below it.
void setJointTarget(std::int32_t joint, const std::optional<math::Transform>& target, Pose& pose,
                    PoseAccessor& accessor, const Hierarchy& hierarchy) {
  // An empty target or an absent joint leaves the pose untouched and unmarked, so callers pass on
  // whatever they have without checking.
  if (!target || !inPose(joint, pose)) return;
  const std::int32_t parent = hierarchy.parents[static_cast<std::size_t>(joint)];
  const math::Transform& parentTransform = accessor.getCharacterSpaceTransform(parent);
  // With unrotated, unscaled transforms, a parent at height 1.0 and a target at height 1.5 give a
  // local offset of 0.5. The result holds only while the parent stays put, so a parent has to be
  // placed before its children.
  pose.jointTransforms[static_cast<std::size_t>(joint)] = parentTransform.inverseTimes(*target);
  pose.setMask.jointMask[static_cast<std::size_t>(joint)] = 1;
  accessor.setCharacterSpaceTransform(joint, *target);
}

// Runs at each asset refresh and renews all that was derived from the old assets. Without an
// entity it returns early, leaving the earlier joints and layer in place, but the null entity
// makes the evaluation skip them. With an entity and no resolver every joint becomes -1 and the
// mask null, so no head, limb or finger is driven.
bool refreshAssets(TrackerNode::State& state, avatar::Entity* entity,
                   const avatar::behavior::Behavior::ResolverPayload& resolver) {
  state.entity = entity;
  if (entity == nullptr) {
    KYX_LOG_AS(logger::Level::Critical, kSource,
                 "Cannot instantiate TrackerNode without an entity assigned to the behavior.");
    return false;
  }
  const std::shared_ptr<const Hierarchy> hierarchy = resolver ? resolver->getHierarchy() : nullptr;
  for (std::size_t joint = 0; joint < kJointHashes.size(); ++joint)
    state.joints[joint] = hierarchy ? hierarchy->findJointIndexByHash(kJointHashes[joint]) : -1;
  state.retargetLayer = std::make_shared<RetargetLayer>(entity, 0);
  state.retargetLayer->setWeight(1.0f);
  state.retargetLayer->setAssetResolver(resolver);
  state.handPoseMask =
      hierarchy ? makeHierarchyMask(*hierarchy, "handPoseMask",
                                    std::vector(kHandPoseJointNames.begin(), kHandPoseJointNames.end()), {}, false) : nullptr;
  return true;
}

// The retarget layer's finger joints onto the pose.
void applyFingers(TrackerNode::State& state, Pose& pose, const std::shared_ptr<const Hierarchy>& hierarchy,
                  const std::shared_ptr<const Hierarchy>& contextHierarchy, float deltaTime) {
  if (!state.retargetLayer) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "RetargetLayer in TrackerNode is null");
    return;
  }
  // The pool is rebuilt when the context's hierarchy is a different object from the one it was
  // made for; otherwise it is reused from one evaluation to the next.
  if (!state.fingerPool || state.fingerPoolHierarchy != contextHierarchy.get()) {
    state.fingerPool.emplace(contextHierarchy);
    state.fingerPoolHierarchy = contextHierarchy.get();
  }
  const std::shared_ptr<Pose> scratch = hierarchy->acquirePooledPose();
  state.retargetLayer->step(deltaTime);
  state.retargetLayer->evaluate(nullptr, *scratch, *scratch, *state.fingerPool);
  // Only the finger joints the layer wrote: a joint it left alone keeps the rest pose.
  const PoseMask* fingers = state.handPoseMask ? state.handPoseMask->mask.get() : nullptr;
  PoseMask& written = scratch->setMask;
  // The masks are narrowed in place to the joints both written and listed as fingers. If there is
  // no finger mask, or either intersection reports false, all flags are cleared and the copy below
  // brings nothing over.
  if (fingers == nullptr || !intersectMasks(written.jointMask, fingers->jointMask, written.jointMask) ||
      !intersectMasks(written.floatMask, fingers->floatMask, written.floatMask))
    scratch->clearFlags();
  pose.copyFlaggedJoints(*scratch);
}

bool evaluateTracker(NodeEvalContext& context, const TrackerNode& node) {
  const PosePointer output = avatar::behavior::nodes::freshOutputPose(context, node.outputPose, "TrackerNode");
  if (!output) return false;
  Pose& pose = *output->pose;
  const std::shared_ptr<const Hierarchy> hierarchy = pose.hierarchy.lock();
  if (!hierarchy) return false;
  // The pose is made local before the root is turned, since the turn and setJointTarget both write
  // local transforms. Flags are cleared so that only joints driven below end up marked.
  pose.resetToDefault();
  pose.convertToSpace(PoseSpace::Local);
  pose.clearFlags();
  // The root is looked up in the pose's own hierarchy and not taken from state.joints, so the turn
  // works before the first refresh too.
  const std::int32_t root = hierarchy->findJointIndexByHash(kJointHashes[TrackerNode::Root]);
  if (inPose(root, pose)) {
    math::Transform& transform = pose.jointTransforms[static_cast<std::size_t>(root)];
    transform.rotation = math::quatMultiply(transform.rotation, rootTurn());
  }
  PoseAccessor accessor(pose);
  // Hands the root its own placement back: it does not move, but it is marked set. The accessor is
  // created after the turn so that it works from the turned root.
  if (inPose(root, pose)) setJointTarget(root, accessor.getCharacterSpaceTransform(root), pose, accessor, *hierarchy);

  TrackerNode::State& state = avatar::behavior::nodes::stateOf(context, node);
  if (state.entity != nullptr) {
    const avatar::Entity& entity = *state.entity;
    const kyxAvatar2TrackingState* tracking = input::getTrackingData(entity);
    const bool headValid = tracking != nullptr && tracking->headsetActive != 0;
    // Left wrist, right wrist, left ankle, right ankle: entry i belongs to joint LeftWrist + i, so
    // entry 3 is RightAnkle.
    std::array<std::optional<math::Transform>, 4> limbs;
    if (const auto* endEffectors = entity.getComponent<EndEffectorComponent>())
      for (std::int32_t limb = 0; limb < 4; ++limb)
        limbs[static_cast<std::size_t>(limb)] = endEffectors->targetTransform(limb);
    // Only the two wrists have this fallback, and a target from the end effectors wins over it. An
    // ankle without a target stays empty and is skipped.
    for (std::int32_t side = 0; side < 2; ++side)
      if (!limbs[static_cast<std::size_t>(side)])
        limbs[static_cast<std::size_t>(side)] = computeTrackedWristTarget(entity, tracking, side);
    // The head and all four limbs depend on an active headset, even limbs whose target came from
    // the end effectors. The fingers below are applied either way.
    if (headValid) {
      setJointTarget(state.joints[TrackerNode::Head], headTargetFromTracking(*tracking), pose, accessor, *hierarchy);
      for (std::size_t limb = 0; limb < limbs.size(); ++limb)
        setJointTarget(state.joints[TrackerNode::LeftWrist + limb], limbs[limb], pose, accessor, *hierarchy);
    }
    const avatar::behavior::AnimationEvalContext* animation =
        avatar::behavior::nodes::poseNodeContext(context).animation;
    applyFingers(state, pose, hierarchy, animation->hierarchy(), context.deltaTime());
  }
  context.setOutputValue(node.outputPose, output);
  return true;
}

}  // namespace

// The subscription is kept in the state it fills, so each graph instance refreshes its own joints,
// layer and mask.
void TrackerNode::initState(State& state, avatar::behavior::DataflowGraph& graph, const TrackerNode& /*node*/) {
  state.refreshSubscription = subscribeEntityRefresh(state, graph, &refreshAssets);
}

void registerTrackerNodeType() {
  using avatar::behavior::dataTypeOf;
  avatar::behavior::NodeTypeMembers members;
  members.name = "trackerNode";
  members.outputs.emplace_back("outputPose", dataTypeOf<PosePointer>, KYX_NODE_MEMBER_OFFSET(TrackerNode, outputPose));
  avatar::behavior::nodes::registerNodeClass<TrackerNode>(
      std::move(members), avatar::behavior::nodes::evaluateAs<TrackerNode, evaluateTracker>);
}

}  // namespace animation

/*
 * Runs a constraint solver over the pose at each evaluation, then corrects the head and arms under
 * the avatar's reproportioning. The node state holds the solver as an index into the manager: an
 * entity refresh creates it and rebuilds what depends on the hierarchy, a URI event reloads its
 * data, and the state's destructor gives it back. Evaluation looks the solver up again by that
 * index, and without one the pose goes through merely converted to local space. Refreshes and
 * changes of the solver's generation leave a reset pending, which a later evaluation carries out
 * once the head joint is set in the pose.
 */
#include "behavior/nodes/avatar/body_solver_node.h"

#include "animation/asset_resolver.h"
#include "animation/hash_name.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "behavior/animation_context.h"
#include "behavior/behavior_pose.h"
#include "behavior/data_type.h"
#include "behavior/nodes/node_class.h"
#include "behavior/nodes/pose_node_context.h"
#include "core/system_state.h"
#include "core/profiling/source_log.h"
#include "rig/resolver/rig_resolver_component.h"
#include "behavior/nodes/avatar/entity_refresh.h"
#include "entities/entity.h"
#include "core/events/event_system.h"

namespace animation {
namespace {

using avatar::behavior::BehaviorPose;
using avatar::behavior::NodeEvalContext;
using constraints::IConstraintSolver;
using constraints::IConstraintSolverDataManager;
using constraints::IConstraintSolverManager;
using PosePointer = std::shared_ptr<BehaviorPose>;
using State = BodySolverNode::State;

constexpr const char* kSource = "BodySolverNode";
constexpr const char* kJointMissing =
    "The constraint solver behavior node config is invalid as at least one joint does not exist.";
constexpr const char* kCreationFailed = "Body solver creation failed. Has the constraint solver facet been enabled?";

constexpr std::uint64_t kPelvisHash = hashNameCStr("RTRig_Pelvis", kStandardSeed);
constexpr std::uint64_t kHeadHash = hashNameCStr("RTRig_Head", kStandardSeed);
constexpr std::uint64_t kLeftShoulderHash = hashNameCStr("RTRig_L_Shoulder", kStandardSeed);
constexpr std::uint64_t kRightShoulderHash = hashNameCStr("RTRig_R_Shoulder", kStandardSeed);
// Left wrist, right wrist, left ankle, right ankle.
constexpr std::array<std::uint64_t, 4> kLimbHashes{
    hashNameCStr("RTRig_L_Wrist", kStandardSeed), hashNameCStr("RTRig_R_Wrist", kStandardSeed),
    hashNameCStr("RTRig_L_Ankle", kStandardSeed), hashNameCStr("RTRig_R_Ankle", kStandardSeed)};

// Null stands both for no avatar system context and for a facet that is not there, so callers have
// a single case to test.
template <class Facet>
Facet* findFacet() {
  const auto* context = avatarSystem::getContext();
  return context != nullptr ? context->getOptionalFacet<Facet>() : nullptr;
}

IConstraintSolver* findSolver(const State& state) {
  auto* manager = findFacet<IConstraintSolverManager>();
  if (manager == nullptr || state.solverIndex == BodySolverNode::kInvalidSolverIndex) return nullptr;
  return manager->getSolver(state.solverIndex);
}

// Joint lookups leave -1 for an unresolved joint, which fails here whatever the count. With 60
// joints, 0 to 59 pass.
bool inRange(std::int32_t joint, std::uint64_t jointCount) {
  return joint >= 0 && static_cast<std::uint64_t>(joint) < jointCount;
}

// Binds the solver to the hierarchy and loads the URI's data when there is any.
bool initializeSolver(State& state, IConstraintSolver& solver, std::shared_ptr<const Hierarchy> hierarchy,
                      const std::string& uri) {
  // The hierarchy goes in before the data, so initialize runs on a solver already bound to its
  // skeleton.
  solver.setHierarchy(std::move(hierarchy));
  solver.setDataName(uri);
  // Recorded before the data is looked up, so a later refresh tries the same URI again even if
  // this load fails. During a refresh uri is state.uri itself, and the self-assignment changes
  // nothing.
  state.uri = uri;
  const auto* data = findFacet<IConstraintSolverDataManager>();
  if (data == nullptr) return false;
  const asset::ConstraintSolverDataItem* found = data->findData(uri);
  // A URI without data is not a failure: the solver stays bound to the hierarchy, initialize is
  // not called, and the refresh goes on.
  if (found == nullptr) return true;
  std::string error;
  if (!solver.initialize(*found, error)) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Error while initializing body solver: %s", error.c_str());
    return false;
  }
  return true;
}

// An empty result leaves the arm's slot empty, and the correction then passes over that arm. The
// hierarchy must not be null.
std::optional<SimpleAimIkSolver> limbAimSolver(const std::shared_ptr<const Hierarchy>& hierarchy, std::int32_t shoulder,
                                               std::int32_t wrist) {
  if (!inRange(shoulder, hierarchy->getJointCount()) || !inRange(wrist, hierarchy->getJointCount())) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "%s", kJointMissing);
    return std::nullopt;
  }
  return SimpleAimIkSolver(hierarchy, shoulder, wrist);
}

// Can run again for the same state: the solver is kept and bound anew, while the joint indices,
// mask and IK solvers are rebuilt. The entity is stored even when null, which is what switches the
// correction off during evaluation.
bool refreshAssets(State& state, avatar::Entity* entity, const avatar::behavior::Behavior::ResolverPayload& resolver) {
  state.entity = entity;
  if (entity == nullptr) {
    KYX_LOG_AS(logger::Level::Critical, kSource,
                 "Cannot instantiate BodySolverNode without an entity assigned to the behavior.");
    return false;
  }
  auto* manager = findFacet<IConstraintSolverManager>();
  if (manager == nullptr) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "%s", kCreationFailed);
    return false;
  }
  // Creates a solver only while no index is held, so repeated refreshes share one and the
  // destructor has just one to give back.
  if (state.solverIndex == BodySolverNode::kInvalidSolverIndex) {
    state.solverIndex = manager->createSolver();
    if (state.solverIndex == BodySolverNode::kInvalidSolverIndex) {
      KYX_LOG_AS(logger::Level::Critical, kSource, "Assertion Failed (%s)",
                   "solverId_ != skeletal_constraints::IConstraintSolverManager::kInvalidSolverIndex");
      KYX_FATAL_AS("BodySolverNode", "Body solver creation failed.");
    }
  }
  IConstraintSolver* solver = manager->getSolver(state.solverIndex);
  if (solver == nullptr) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "%s", kCreationFailed);
    return false;
  }
  const std::shared_ptr<const Hierarchy> hierarchy = resolver ? resolver->getHierarchy() : nullptr;
  if (!initializeSolver(state, *solver, hierarchy, state.uri)) return false;
  // Read after the load, so the next evaluation does not mistake this load for a later change of
  // data. The reset it needs is requested explicitly at the end.
  state.dataVersion = solver->generation();
  // Everything derived from the previous hierarchy is dropped first, so a refresh without a
  // hierarchy leaves no index or IK solver that belongs to the old skeleton.
  state.headPelvisSolver.reset();
  for (auto& limb : state.limbSolvers) limb.reset();
  state.ikPoseMask.reset();
  state.head = -1;
  state.limbs = {-1, -1, -1, -1};
  if (hierarchy) {
    state.ikPoseMask = makeBodySolverIkPoseMask(*hierarchy);
    const std::int32_t pelvis = hierarchy->findJointIndexByHash(kPelvisHash);
    state.head = hierarchy->findJointIndexByHash(kHeadHash);
    for (std::size_t limb = 0; limb < kLimbHashes.size(); ++limb)
      state.limbs[limb] = hierarchy->findJointIndexByHash(kLimbHashes[limb]);
    // Both joints are needed; a skeleton lacking either simply gets no head solve.
    if (state.head >= 0 && pelvis >= 0) state.headPelvisSolver.emplace(hierarchy, state.head, pelvis);
    if (state.limbs[0] >= 0)
      state.limbSolvers[0] =
          limbAimSolver(hierarchy, hierarchy->findJointIndexByHash(kLeftShoulderHash), state.limbs[0]);
    state.limbSolvers[1] =
        limbAimSolver(hierarchy, hierarchy->findJointIndexByHash(kRightShoulderHash), state.limbs[1]);
  }
  state.resetPending = true;
  return true;
}

// With no solver yet, the URI is only stored and the next successful refresh loads it. Otherwise
// the solver gets its own hierarchy back and just the data changes. The stored dataVersion is left
// alone, so if the load moves the solver's generation, the next evaluation notices and requests a
// reset.
bool changeUri(State& state, const std::string& uri) {
  IConstraintSolver* solver = findSolver(state);
  if (solver == nullptr) {
    state.uri = uri;
    return true;
  }
  initializeSolver(state, *solver, solver->hierarchy(), uri);
  return true;
}

// The joint's transform in the pose's space; none for a joint the pose lacks.
std::optional<math::Transform> jointTarget(const Pose& pose, std::int32_t joint) {
  if (!inRange(joint, pose.jointTransforms.size())) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "%s", kJointMissing);
    return std::nullopt;
  }
  return getWorldSpaceJointTransform(pose, joint);
}

// Puts the head and limbs back where the solved pose has them once the avatar's
// reproportioning is added.
void correctToSolvedTargets(const State& state, Pose& pose) {
  const auto* rig = state.entity->getComponent<runtime_rig::resolver::RigResolverComponent>();
  if (rig == nullptr) return;
  // The targets must be read before the blend below, which moves the very joints they describe.
  const std::optional<math::Transform> head =
      state.head >= 0 ? getWorldSpaceJointTransform(pose, state.head) : std::nullopt;
  std::array<std::optional<math::Transform>, 4> limbs;
  for (std::size_t limb = 0; limb < limbs.size(); ++limb) limbs[limb] = jointTarget(pose, state.limbs[limb]);
  const PoseMask* mask = state.ikPoseMask ? state.ikPoseMask->mask.get() : nullptr;
  // At full weight this puts the avatar's proportions on the masked joints, which shifts the head
  // and wrists off their targets. The solves pull them back, and the inverse blend at the end
  // takes the proportions off again, leaving the adjusted rotations and positions in the pose.
  // Solving before this blend would correct nothing.
  if (rig->reproportionPose() && mask != nullptr) blendAdditive(pose, *rig->reproportionPose(), pose, 1.0f, mask);
  // The head goes first, so the arms are solved on the body as the head solve leaves it.
  if (state.headPelvisSolver && head) state.headPelvisSolver->solve(*head, pose, true);
  for (std::size_t limb = 0; limb < limbs.size(); ++limb)
    if (state.limbSolvers[limb] && limbs[limb]) state.limbSolvers[limb]->solve(*limbs[limb], pose);
  if (rig->inverseReproportionPose() && mask != nullptr)
    blendAdditive(pose, *rig->inverseReproportionPose(), pose, 1.0f, mask);
}

// The rest pose is used only when nothing is linked. A linked input that delivers no pose gives
// null, so a failure upstream is passed on and not hidden behind a rest pose.
PosePointer inputOrRestPose(NodeEvalContext& context, const BodySolverNode& node) {
  if (node.inputPose.isLinked()) {
    PosePointer pose;
    return context.getInputValue(node.inputPose, &pose) && pose && pose->pose ? pose : nullptr;
  }
  avatar::behavior::AnimationEvalContext* animation = avatar::behavior::nodes::poseNodeContext(context).animation;
  PosePointer pose = animation != nullptr ? animation->allocBehaviorPose(false) : nullptr;
  if (pose && pose->pose) pose->pose->resetToDefault();
  return pose && pose->pose ? pose : nullptr;
}

bool evaluateBodySolver(NodeEvalContext& context, const BodySolverNode& node) {
  // With a linked input this is the pose object the input handed over; it is edited in place and
  // passed on as the output.
  const PosePointer output = inputOrRestPose(context, node);
  if (!output) {
    // An explicit null is written so that the output does not keep an earlier value.
    context.setOutputValue(node.outputPose, PosePointer());
    return false;
  }
  Pose& pose = *output->pose;
  pose.convertToSpace(PoseSpace::Local);
  State& state = avatar::behavior::nodes::stateOf(context, node);
  if (IConstraintSolver* solver = findSolver(state)) {
    // Catches data loaded since the last evaluation, for instance by a URI event: the solver
    // should start from the current pose, not from motion computed with the old data.
    if (solver->generation() != state.dataVersion) {
      state.dataVersion = solver->generation();
      state.resetPending = true;
    }
    // An evaluation either resets or solves, not both. The reset waits for a pose in which the
    // head is set, and until then the solver keeps solving with the flag still raised. The range
    // test must stay first, as it keeps a head of -1 from indexing the mask.
    if (state.resetPending && inRange(state.head, pose.jointTransforms.size()) &&
        pose.setMask.jointMask[static_cast<std::size_t>(state.head)] != 0) {
      solver->resetToPose(pose, true, 1.0f);
      state.resetPending = false;
    } else {
      solver->solve(pose, true, context.deltaTime());
    }
    // The solver's result counts for the whole skeleton, so joints the input had left unset are
    // marked set too.
    std::fill(pose.setMask.jointMask.begin(), pose.setMask.jointMask.end(), std::uint8_t{1});
    // The correction reads the entity without testing it, so the test belongs here.
    if (state.entity != nullptr) correctToSolvedTargets(state, pose);
  }
  context.setOutputValue(node.outputPose, output);
  return true;
}

}  // namespace

// No ankle is listed, in line with the node's solves: it has no leg solver that could bring the
// feet back after the blend.
std::unique_ptr<HierarchyMask> makeBodySolverIkPoseMask(const Hierarchy& hierarchy) {
  return makeHierarchyMask(hierarchy, "ikPoseMask", {"RTRig_Head", "RTRig_L_Wrist", "RTRig_R_Wrist"}, {}, true);
}

BodySolverNode::State::~State() {
  // The facet is looked up afresh because it may be gone by the time a state is torn down, and
  // then there is nothing to give back.
  if (auto* manager = findFacet<IConstraintSolverManager>()) manager->destroySolver(solverIndex);
}

bool BodySolverNode::onPropertiesParsed(avatar::behavior::BehaviorDefBuilder& /*builder*/) {
  ::events::EventRegistry* registry = ::events::getEventRegistry();
  // Id 0 means no event, either because no key was given or because there is no registry;
  // initState then skips the subscription.
  uriEventId = solverUriEventKey.empty() || registry == nullptr ? 0 : registry->getEventId(solverUriEventKey);
  return true;
}

void BodySolverNode::initState(State& state, avatar::behavior::DataflowGraph& graph, const BodySolverNode& node) {
  // Set before the refresh subscription, because refreshAssets loads whatever URI the state holds.
  state.uri = node.solverUriDefault;
  avatar::behavior::Behavior* behavior = graph.behavior();
  // Without a behavior nothing is subscribed, so no solver gets created and evaluation only
  // converts the pose to local space.
  if (behavior == nullptr) return;
  // The sink keeps this raw pointer, so the state must not move while subscribed. The state owns
  // the sink, and the behavior is handed a plain pointer to it.
  State* self = &state;
  if (node.uriEventId != 0) {
    state.uriSubscription = ::events::makePayloadFunctionSink<std::string>(
        [self](::events::EventId, const std::string& uri) { return changeUri(*self, uri); });
    behavior->subscribe(node.uriEventId, state.uriSubscription.get());
  }
  state.refreshSubscription = subscribeEntityRefresh(state, graph, &refreshAssets);
}

// Each property and link is reached by its text name through a member offset, so the names are
// what behavior data must match, whatever the C++ members are called.
void registerBodySolverNodeType() {
  using avatar::behavior::dataTypeOf;
  using Node = BodySolverNode;
  avatar::behavior::NodeTypeMembers members;
  members.name = "bodySolverNode";
  members.inputs.emplace_back("inputPose", dataTypeOf<PosePointer>, KYX_NODE_MEMBER_OFFSET(Node, inputPose));
  members.outputs.emplace_back("outputPose", dataTypeOf<PosePointer>, KYX_NODE_MEMBER_OFFSET(Node, outputPose));
  members.properties.emplace_back("solverUriDefault", dataTypeOf<std::string>,
                                  KYX_NODE_MEMBER_OFFSET(Node, solverUriDefault));
  members.properties.emplace_back("solverUriEventKey", dataTypeOf<std::string>,
                                  KYX_NODE_MEMBER_OFFSET(Node, solverUriEventKey));
  avatar::behavior::nodes::registerNodeClass<Node>(
      std::move(members), avatar::behavior::nodes::evaluateAs<Node, evaluateBodySolver>);
}

}  // namespace animation

/*
 * Lets a host callback edit an avatar's pose in the middle of a behaviour evaluation. The pose is
 * optionally reproportioned, retargeted to the app's hierarchy, converted to the requested space
 * and copied into a host buffer; after the callback it travels the same way back. The node's state
 * carries the binding, the buffer and both retargeters between evaluations. The retargeters come
 * from a listener that runs when the animation assets are refreshed, so a node with a separate app
 * hierarchy needs that refresh before its round trip can complete.
 */
#include "behavior/nodes/avatar/app_pose_node.h"

#include <exception>
#include <mutex>
#include <new>
#include <optional>

#include "animation/app_registries.h"
#include "animation/asset_resolver.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "core/result_names.h"
#include "behavior/animation_context.h"
#include "behavior/behavior_pose.h"
#include "core/profiling/source_log.h"
#include "behavior/nodes/behavior_entity.h"
#include "behavior/nodes/node_class.h"
#include "behavior/nodes/pose_node_context.h"
#include "core/memory/allocator.h"
#include "rig/resolver/rig_resolver.h"
#include "rig/resolver/rig_resolver_component.h"
#include "rig/rig_graph_retargeter.h"
#include "behavior/nodes/avatar/hierarchy_app_binding.h"
#include "entities/entity.h"

namespace avatar::behavior {
namespace {

using nodes::evaluateAs;
using nodes::registerNodeClass;
using nodes::stateOf;
using PosePointer = std::shared_ptr<BehaviorPose>;

constexpr const char* kSource = "AppPoseNode";
constexpr std::int32_t kErrorLevel = static_cast<std::int32_t>(logger::Level::Critical);

// A macro rather than a function, so that __LINE__ names the place that reports the error.
#define APP_POSE_ERROR(context, message) (context).reportError(kErrorLevel, "Node", __LINE__, message)

// The retargeter compiled from the named rig graph of the avatar's assets; empty when the
// graph is missing or does not compile.
std::shared_ptr<::runtime_rig::RigGraphRetargeter> rigGraphRetargeter(const animation::IAvatarAssetResolver& assets,
                                                                      const std::string& rigGraph,
                                                                      const animation::Hierarchy& source,
                                                                      const animation::Hierarchy& target) {
  std::shared_ptr<const BehaviorDef> definition = assets.findRigGraph(rigGraph);
  if (!definition) return nullptr;
  auto [compiled, retargeter] = ::runtime_rig::resolver::makeRetargeter(std::move(definition), source, target, nullptr, false);
  return compiled ? retargeter : nullptr;
}

// Rebuilds the retargeters for both directions from the refreshed assets. It gives up with the
// state untouched when the payload is no asset resolver, the avatar has no hierarchy, or no app
// hierarchy is named or bound.
bool onRefresh(AppPoseNode::State& state, const std::string& sdkToApp, const std::string& appToSdk,
               const Behavior::ResolverPayload& resolver) {
  const auto* assets = dynamic_cast<const animation::IAvatarAssetResolver*>(resolver.get());
  if (assets == nullptr) return false;
  std::shared_ptr<const animation::Hierarchy> avatar = assets->getHierarchy();
  if (!avatar || state.appHierarchyId == 0) return false;
  std::shared_ptr<const HierarchyAppBinding> binding = animation::findAppHierarchyBinding(state.appHierarchyId);
  if (!binding) return false;
  // Source and target swap between the two graphs: avatar to app here, app to avatar below. A
  // graph that is missing or fails to compile leaves the earlier retargeter in place.
  if (!sdkToApp.empty()) {
    if (auto made = rigGraphRetargeter(*assets, sdkToApp, *avatar, *binding->hierarchy)) state.retargeterToApp = made;
  }
  if (!appToSdk.empty()) {
    if (auto made = rigGraphRetargeter(*assets, appToSdk, *binding->hierarchy, *avatar)) state.retargeterFromApp = made;
  }
  state.retargetedAvatar = std::move(avatar);
  state.retargetedBinding = std::move(binding);
  return true;
}

// The node's binding, resolved once. Without an app hierarchy the host sees the
// behaviour's own hierarchy: a binding registered under its name is used only when it
// is over that very hierarchy (another avatar's of the same name is not); without one a
// binding is made and registered; when the name is taken by another object the node
// keeps a binding of its own and the registry is left as it is.
const std::shared_ptr<HierarchyAppBinding>& resolveBinding(AppPoseNode::State& state,
                                                           const std::shared_ptr<const animation::Hierarchy>& own) {
  if (state.binding) return state.binding;
  if (state.appHierarchyId != 0) {
    state.binding = animation::findAppHierarchyBinding(state.appHierarchyId);
    // A failed lookup leaves the binding null, so the next evaluation looks again; a binding
    // registered late is still picked up.
    return state.binding;
  }
  const StringTable::Id key = getStringId(own->name);
  std::shared_ptr<HierarchyAppBinding> found = animation::findAppHierarchyBinding(key);
  // Compares the hierarchy objects, not their names or contents.
  if (found && found->hierarchy == own) {
    state.binding = std::move(found);
  } else if (!found) {
    // The untracked scope covers the binding that is shared through the registry; the private one
    // in the last branch is made outside it.
    mem::UntrackedScope untracked;
    state.binding = makeHierarchyAppBinding(own);
    animation::registerAppHierarchyBinding(key, state.binding);
  } else {
    state.binding = makeHierarchyAppBinding(own);
  }
  return state.binding;
}

// Calls the host; false when it answered false or threw.
bool callHost(const AppPoseNode& node, const animation::AppPoseFunction& function, kyxAvatar2EntityId entity,
              AppPoseNode::State& state) {
  // No exception from the host gets past this function. Both handlers log and fall through to the
  // false at the end, which the caller treats like a refusal by the host.
  try {
    return function.callback(entity, &state.appPose, &state.binding->hostView, function.userData);
  } catch (const std::bad_alloc&) {
    KYX_LOG_AS(logger::Level::Error, kSource, "Out of memory exception");
    const std::string_view result = avatarSystem::toString(kyxAvatar2Result_OutOfMemory);
    KYX_LOG_AS(logger::Level::Critical, kSource, "Exception thrown during appPoseNode callback (%s) - %.*s",
                 node.funcName.c_str(), static_cast<int>(result.size()), result.data());
  } catch (...) {
    KYX_LOG_AS(logger::Level::Error, kSource, "Captured exception on result but not out of memory");
    const std::string_view result = avatarSystem::toString(kyxAvatar2Result_Unknown);
    KYX_LOG_AS(logger::Level::Critical, kSource, "Exception thrown during appPoseNode callback (%s) - %.*s",
                 node.funcName.c_str(), static_cast<int>(result.size()), result.data());
  }
  return false;
}

// The reproportioning poses of the behaviour's entity, or null after reporting why not.
::runtime_rig::resolver::RigResolverComponent* reproportioning(NodeEvalContext& context) {
  const Entity* entity = nodes::evaluatedEntity(context);
  if (entity == nullptr) {
    APP_POSE_ERROR(context, "Failed to get reproportioning poses: no entity associated with behavior.");
    return nullptr;
  }
  auto* rig = entity->getComponent<::runtime_rig::resolver::RigResolverComponent>();
  if (rig == nullptr) {
    APP_POSE_ERROR(context, "Failed to get reproportioning poses: no RigResolverComponent on entity.");
    return nullptr;
  }
  // Both poses are checked before either is used, so a missing inverse is reported before the pose
  // has been changed.
  if (!rig->reproportionPose()) {
    APP_POSE_ERROR(context, "Failed to get reproportioning poses: not set on RigResolverComponent.");
    return nullptr;
  }
  if (!rig->inverseReproportionPose()) {
    APP_POSE_ERROR(context, "Failed to get inverse reproportioning poses: not set on RigResolverComponent.");
    return nullptr;
  }
  return rig;
}

// Steps 4 to 14 on P in place; every stop returns early. The caller ends the evaluation.
void runHostRoundTrip(NodeEvalContext& context, const AppPoseNode& node, AppPoseNode::State& state,
                      const AnimationEvalContext& animation, animation::Pose& pose,
                      std::shared_ptr<animation::Pose>& pooled) {
  const std::shared_ptr<HierarchyAppBinding>& binding = resolveBinding(state, animation.hierarchy());
  if (!binding) {
    APP_POSE_ERROR(context, "App hierarchy binding not found for app pose node.");
    return;
  }
  const animation::Hierarchy& appHierarchy = *binding->hierarchy;
  // Sized once per state: the binding does not change after it is resolved, so the joint and float
  // counts stay the same.
  if (!state.appPoseSized) {
    sizeAppPose(state.appPoseStorage, state.appPose, static_cast<std::uint32_t>(appHierarchy.getJointCount()),
                static_cast<std::uint32_t>(appHierarchy.getFloatCount()));
    state.appPoseSized = true;
  }
  // With one shared hierarchy the host's edits land directly in the node's pose, and neither a
  // second pose nor a retargeter is needed.
  const bool sameHierarchy = binding->hierarchy == animation.hierarchy();
  if (!sameHierarchy) {
    pooled = appHierarchy.posePool ? appHierarchy.acquirePooledPose()
                                   : std::make_shared<animation::Pose>(binding->hierarchy);
  }
  // May refer to the pose held by pooled, which belongs to the caller so that it lives through the
  // whole round trip.
  animation::Pose& app = sameHierarchy ? pose : *pooled;
  const ::runtime_rig::resolver::RigResolverComponent* rig = nullptr;
  if (node.doReproportioning) {
    rig = reproportioning(context);
    if (rig == nullptr || !animation::blendAdditive(pose, *rig->reproportionPose(), pose, 1.0f)) return;
  }
  // Without a linked input there is no incoming pose to convert, so the app pose goes on as it was
  // acquired.
  if (!sameHierarchy && node.inputPose.isLinked()) {
    if (!state.retargeterToApp) {
      APP_POSE_ERROR(context, "Failed to convert to app pose: retargeter not set.");
      return;
    }
    state.retargeterToApp->retarget(pose, app);
  }
  // 1 asks for character space and 0 for local space; a pose already in the right space is not
  // converted.
  if (node.parsedAppSpace == 1 && app.space != animation::PoseSpace::Character) {
    app.convertToSpace(animation::PoseSpace::Character);
  } else if (node.parsedAppSpace == 0 && app.space != animation::PoseSpace::Local) {
    app.convertToSpace(animation::PoseSpace::Local);
  }
  if (!copyOutAppPose(app, state.appPose)) {
    APP_POSE_ERROR(context, "Failed to convert to app pose: copy failed.");
    return;
  }
  // Looked up by name on each evaluation, so the node keeps no copy of the function between
  // evaluations.
  const std::optional<animation::AppPoseFunction> function = animation::findAppPoseFunction(getStringId(node.funcName));
  if (!function) {
    APP_POSE_ERROR(context, "Failed to call app pose func: function not found.");
    return;
  }
  const Entity* entity = nodes::evaluatedEntity(context);
  // Entity id 0 tells the host that the behaviour has no entity. A false answer ends the round
  // trip before anything is copied back from the buffer.
  if (!callHost(node, *function, entity != nullptr ? entity->id() : 0, state)) return;
  if (!copyInAppPose(state.appPose, app)) {
    APP_POSE_ERROR(context, "Failed to convert from app pose: copy failed.");
    return;
  }
  if (!sameHierarchy) {
    if (!state.retargeterFromApp) {
      APP_POSE_ERROR(context, "Failed to convert from app pose: retargeter not set.");
      return;
    }
    state.retargeterFromApp->retarget(app, pose);
  }
  // rig is set only when doReproportioning is on, so the inverse is applied just when the forward
  // pose was.
  if (rig != nullptr) animation::blendAdditive(pose, *rig->inverseReproportionPose(), pose, 1.0f);
}

bool evaluateAppPose(NodeEvalContext& context, const AppPoseNode& node) {
  AnimationEvalContext* animation = nodes::poseNodeContext(context).animation;
  if (animation == nullptr || !animation->hierarchy()) {
    context.setOutputValue(node.outputPose, nullptr);
    return false;
  }
  PosePointer pose;
  // A linked input supplies the pose; otherwise one is allocated for the host to fill. An input
  // that yields no pose gives a null output and false.
  if (node.inputPose.isLinked()) {
    context.getInputValue(node.inputPose, &pose);
  } else {
    pose = animation->allocBehaviorPose(false);
  }
  if (!pose || !pose->pose) {
    context.setOutputValue(node.outputPose, nullptr);
    return false;
  }
  // The output is set before the round trip, so a stop inside it still leaves a pose for readers,
  // and the evaluation still counts as successful.
  context.setOutputValue(node.outputPose, pose);
  std::shared_ptr<animation::Pose> pooled;
  runHostRoundTrip(context, node, stateOf(context, node), *animation, *pose->pose, pooled);
  pooled.reset();
  // Brings back a pose left in another space, including after an early stop. With appSpace
  // "object" and a shared hierarchy, for example, the pose was turned to character space for the
  // host and returns to local space here.
  if (pose->pose->space != animation::PoseSpace::Local) pose->pose->convertToSpace(animation::PoseSpace::Local);
  return true;
}

}  // namespace

AppPoseNode::State::State() = default;

// The listener holds a raw pointer to this state, so the subscription is dropped first, while the
// other members still exist.
AppPoseNode::State::~State() { subscription.reset(); }

void AppPoseNode::initState(State& state, DataflowGraph& graph, const AppPoseNode& node) {
  // Id 0 stands for no app hierarchy; resolveBinding() then uses the behaviour's own, and
  // onRefresh() does nothing.
  state.appHierarchyId = node.appHierarchy.empty() ? 0 : getStringId(node.appHierarchy);
  Behavior* behavior = graph.behavior();
  if (behavior == nullptr) return;
  // The listener captures this address, so the state must not move while subscribed. The graph
  // names are captured by value and do not depend on the node.
  State* self = &state;
  state.subscription =
      behavior->addRefreshAnimAssetsListener([self, sdkToApp = node.rigGraphSdkToApp, appToSdk = node.rigGraphAppToSdk](
                                                 const ::events::EventId&, const Behavior::ResolverPayload& resolver) {
        return onRefresh(*self, sdkToApp, appToSdk, resolver);
      });
}

// Turns the text into the number that runHostRoundTrip() tests: "local" gives 0 and "object" gives
// 1, meaning character space. Empty or unknown text leaves parsedAppSpace as it was, and unknown
// text is logged but does not fail the parse.
bool AppPoseNode::onPropertiesParsed(BehaviorDefBuilder&) {
  if (appSpace == "local") {
    parsedAppSpace = 0;
  } else if (appSpace == "object") {
    parsedAppSpace = 1;
  } else if (!appSpace.empty()) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Failed to parse 'appSpace', defaulting to local space.");
  }
  return true;
}

}  // namespace avatar::behavior

namespace animation {

namespace {

// Describes the node by member offsets, so a member that changes its name or type in AppPoseNode
// must be changed here too. The quoted names are the ones findProperty() and its port counterparts
// are given.
void registerAppPose() {
  using avatar::behavior::AppPoseNode;
  using avatar::behavior::dataTypeOf;
  using Node = AppPoseNode;
  avatar::behavior::NodeTypeMembers members;
  members.name = "appPose";
  members.inputs.emplace_back("inputPose", dataTypeOf<avatar::behavior::PosePointer>,
                              KYX_NODE_MEMBER_OFFSET(Node, inputPose));
  members.outputs.emplace_back("outputPose", dataTypeOf<avatar::behavior::PosePointer>,
                               KYX_NODE_MEMBER_OFFSET(Node, outputPose));
  members.properties.emplace_back("funcName", dataTypeOf<std::string>, KYX_NODE_MEMBER_OFFSET(Node, funcName));
  members.properties.emplace_back("appHierarchy", dataTypeOf<std::string>, KYX_NODE_MEMBER_OFFSET(Node, appHierarchy));
  members.properties.emplace_back("appSpace", dataTypeOf<std::string>, KYX_NODE_MEMBER_OFFSET(Node, appSpace));
  members.properties.emplace_back("doReproportioning", dataTypeOf<bool>,
                                  KYX_NODE_MEMBER_OFFSET(Node, doReproportioning));
  members.properties.emplace_back("rigGraphAppToSdk", dataTypeOf<std::string>,
                                  KYX_NODE_MEMBER_OFFSET(Node, rigGraphAppToSdk));
  members.properties.emplace_back("rigGraphSdkToApp", dataTypeOf<std::string>,
                                  KYX_NODE_MEMBER_OFFSET(Node, rigGraphSdkToApp));
  avatar::behavior::nodes::registerNodeClass<Node>(
      std::move(members), avatar::behavior::nodes::evaluateAs<Node, avatar::behavior::evaluateAppPose>);
}

}  // namespace

void registerAppPoseNodeType() {
  // Repeated or concurrent calls register the type once; if the registration throws, a later call
  // tries again.
  static std::once_flag once;
  std::call_once(once, registerAppPose);
}

}  // namespace animation

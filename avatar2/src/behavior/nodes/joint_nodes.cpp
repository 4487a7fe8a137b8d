/*
 * Implements four graph nodes: one outputs the avatar's default pose, the others copy, read or
 * write a single joint of a pose. When a node's state is set up, followJoint registers a listener
 * that turns the joint name into an index and remembers which hierarchy it came from. Evaluation
 * does no name lookup; it passes the remembered index through jointIn, which rejects poses of
 * another hierarchy. The copy and set nodes edit the pose received from their input in place and
 * hand the same pointer to the output. The functions at the end publish each node's members by
 * name, type and offset and bind its evaluator.
 */
#include "behavior/nodes/joint_nodes.h"

#include "animation/asset_resolver.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "animation/pose_space.h"
#include "behavior/animation_context.h"
#include "behavior/behavior_pose.h"
#include "behavior/data_type.h"
#include "core/profiling/source_log.h"
#include "behavior/nodes/node_class.h"
#include "behavior/nodes/zero_scale_transform.h"
#include "behavior/nodes/pose_node_context.h"

namespace avatar::behavior {
namespace {

using nodes::evaluateAs;
using nodes::registerNodeClass;
using nodes::stateOf;
using PosePointer = std::shared_ptr<BehaviorPose>;

constexpr const char* kSource = "AnimationNodes";
// The node states keep the space as a plain integer, so the enum values are cast once here and
// compared as integers during evaluation.
constexpr std::int32_t kLocal = static_cast<std::int32_t>(animation::PoseSpace::Local);
constexpr std::int32_t kCharacter = static_cast<std::int32_t>(animation::PoseSpace::Character);

// Keeps the state's joint index on the joint of that name in the avatar's current
// hierarchy; the extra step runs with the hierarchy whenever the index is found.
template <typename State>
void followJoint(State& state, DataflowGraph& graph, std::string name,
                 void (*found)(State&, const animation::Hierarchy&) = nullptr) {
  // The graph is recorded even when there is no behavior. In that case no listener is registered,
  // the index keeps its initial -1 and jointIn turns down every pose.
  state.graph = &graph;
  Behavior* behavior = graph.behavior();
  if (behavior == nullptr) return;
  // The listener writes through this raw pointer, so the state must stay at its address for as
  // long as the listener can be called. The returned handle is owned by the state itself.
  State* self = &state;
  state.refreshListener = behavior->addRefreshAnimAssetsListener(
      [self, name = std::move(name), found](const ::events::EventId&, const Behavior::ResolverPayload& resolver) {
        std::shared_ptr<const animation::Hierarchy> hierarchy = resolver ? resolver->getHierarchy() : nullptr;
        // Only the address is kept; the shared pointer ends with the callback, so following a
        // joint does not keep the hierarchy alive. Without a resolver or hierarchy both fields are
        // reset, which disables the joint until a later call finds it again.
        self->joint.hierarchy = hierarchy.get();
        self->joint.jointIndex = hierarchy ? hierarchy->findJointIndex(name) : -1;
        // The extra step may use jointIndex as an array index without checking it, because it is
        // skipped for a name that was not found.
        if (hierarchy && self->joint.jointIndex >= 0 && found != nullptr) found(*self, *hierarchy);
        return true;
      });
}

// The joint's index when it applies to the pose: the pose belongs to the hierarchy the
// index was found in, that hierarchy is alive and the pose holds the joint; else -1.
std::int32_t jointIn(const FollowedJoint& joint, const animation::Pose& pose,
                     std::shared_ptr<const animation::Hierarchy>* hierarchy = nullptr) {
  // The upper bound matters for a pose that holds fewer transforms than its hierarchy has joints.
  if (joint.jointIndex < 0 || static_cast<std::size_t>(joint.jointIndex) >= pose.jointTransforms.size()) return -1;
  // Locking comes first so that a pose whose hierarchy is gone gives -1. A caller that asks for
  // the hierarchy receives this owning pointer, which keeps the parent and child tables valid
  // while it works on the pose.
  std::shared_ptr<const animation::Hierarchy> owner = pose.hierarchy.lock();
  if (!owner || owner.get() != joint.hierarchy) return -1;
  if (hierarchy != nullptr) *hierarchy = std::move(owner);
  return joint.jointIndex;
}

// An empty text is local space; an unknown one is local after the message.
std::int32_t parseSpace(const std::string& text, const char* unknownMessage) {
  // The empty case is handled before parsing so that an unset property falls back to local space
  // without logging anything.
  if (text.empty()) return kLocal;
  const std::optional<animation::PoseSpace> space = animation::parsePoseSpace(text);
  if (!space) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "%s", unknownMessage);
    return kLocal;
  }
  return static_cast<std::int32_t>(*space);
}

// After a true result the evaluators may dereference both the behavior pose and its inner pose; a
// link that delivers a null pointer counts as unreadable.
bool readPose(NodeEvalContext& context, const NodeInputLink& input, PosePointer& pose) {
  return context.getInputValue(input, &pose) && pose && pose->pose;
}

// --- getDefaultPose

bool evaluateDefaultPose(NodeEvalContext& context, const GetDefaultPoseNode& node) {
  PosePointer pose = nodes::freshOutputPose(context, node.outputPose, "GetDefaultPoseNode");
  if (!pose) return false;
  const std::shared_ptr<const animation::Hierarchy> hierarchy = pose->pose->hierarchy.lock();
  // When the hierarchy is gone, has no default pose or does not match, the copy is skipped and the
  // pose goes out as freshOutputPose supplied it.
  if (hierarchy && hierarchy->defaultPose && pose->pose->isCompatible(*hierarchy->defaultPose))
    pose->pose->copyFrom(*hierarchy->defaultPose);
  context.setOutputValue(node.outputPose, pose);
  return true;
}

// --- copyJointInCharacterSpace

bool evaluateCopyJoint(NodeEvalContext& context, const CopyJointInCharacterSpaceNode& node) {
  PosePointer target;
  PosePointer from;
  if (!readPose(context, node.inputPose, target) || !readPose(context, node.inputPoseToCopyJointFrom, from))
    return false;
  const FollowedJoint& joint = stateOf(context, node).joint;
  std::shared_ptr<const animation::Hierarchy> hierarchy;
  animation::Pose& a = *target->pose;
  const animation::Pose& b = *from->pose;
  // Both poses must belong to the hierarchy the index was found in, because one index and one
  // parent table serve them both. If either does not, the target pose passes through unchanged.
  const std::int32_t j = jointIn(joint, a, &hierarchy);
  if (j >= 0 && jointIn(joint, b) == j) {
    const auto index = static_cast<std::size_t>(j);
    const std::int32_t parent = hierarchy->parents[index];
    // The source joint's character transform is expressed relative to the target's own parent, so
    // differences between the two poses further up the chain are absorbed. With translations only,
    // a target parent at x = 2 and a source joint at x = 5 give a local x of 3. A root has no
    // parent, so its local transform is copied directly.
    a.jointTransforms[index] =
        parent < 0 ? b.jointTransforms[index]
                   : animation::getCharacterSpaceJointTransform(a, parent)
                         .inverseTimes(animation::getCharacterSpaceJointTransform(b, j));
    // The joint now carries a value even if the target pose had left it unset, so it must be
    // marked as set or mask-driven steps would pass over it.
    a.setMask.jointMask[index] = 1;
  }
  context.setOutputValue(node.outputPose, target);
  return true;
}

// --- getJointTransform

bool evaluateGetJoint(NodeEvalContext& context, const GetJointTransformNode& node) {
  PosePointer pose;
  if (!readPose(context, node.inputPose, pose)) return false;
  const GetJointTransformNode::State& state = stateOf(context, node);
  const std::int32_t j = jointIn(state.joint, *pose->pose);
  // A joint that does not apply still writes identity before reporting failure, whereas an
  // unreadable pose returns earlier and writes nothing.
  if (j < 0) {
    context.setOutputValue(node.outputTransform, math::Transform::identity());
    return false;
  }
  context.setOutputValue(node.outputTransform, state.coordinateSpace == kCharacter
                                                   ? animation::getCharacterSpaceJointTransform(*pose->pose, j)
                                                   : pose->pose->jointTransforms[static_cast<std::size_t>(j)]);
  return true;
}

// --- setJointTransform

bool evaluateSetJoint(NodeEvalContext& context, const SetJointTransformNode& node) {
  PosePointer pose;
  if (!readPose(context, node.inputPose, pose)) return false;
  math::Transform t = nodes::zeroScaleTransform();
  // The result is ignored on purpose of the flow here: an input that writes nothing leaves t at
  // the zero-scale transform it started with.
  context.getInputValue(node.inputTransform, &t);
  const SetJointTransformNode::State& state = stateOf(context, node);
  std::shared_ptr<const animation::Hierarchy> hierarchy;
  animation::Pose& a = *pose->pose;
  const std::int32_t j = jointIn(state.joint, a, &hierarchy);
  if (j >= 0) {
    math::Transform& local = a.jointTransforms[static_cast<std::size_t>(j)];
    // This must be a copy, since local is a reference into the pose and is overwritten below; the
    // old value is needed to compensate the children.
    const math::Transform old = local;
    const std::int32_t p = state.parentIndex;
    // For a root, local and character space coincide, so it takes this branch whatever the space.
    // With a local x of 1 and t at x = 2, an offset gives 3 and a plain set gives 2.
    if (state.coordinateSpace == kLocal || p < 0) {
      local = node.applyAsOffset ? t.compose(local) : t;
    } else if (state.coordinateSpace == kCharacter) {
      // The offset is applied in character space and then brought back under the parent: parent⁻¹
      // · t · parent · local. With the parent at x = 2, local x = 1 and t at x = 5, the joint
      // moves from 3 to 8 in character space, so local becomes 6. A plain set puts the joint at 5,
      // so local becomes 3.
      const math::Transform parent = animation::getCharacterSpaceJointTransform(a, p);
      local = node.applyAsOffset ? parent.inverseTimes(t).compose(parent).compose(local) : parent.inverseTimes(t);
    }
    // Children are stored relative to this joint and would move with it. Prefixing them with new⁻¹
    // · old cancels the change: if local goes from x = 1 to 4, delta is -3, a child at 2 becomes
    // -1, and 4 - 1 equals the former 1 + 2. Direct children suffice, as deeper joints are
    // relative to them.
    if (!node.propagateToChildren) {
      const math::Transform delta = local.inverseTimes(old);
      // The range is half open and indexes childIndices, which in turn holds the joint indices.
      const animation::ChildRange range = hierarchy->childRanges[static_cast<std::size_t>(j)];
      for (std::int32_t i = range.begin; i < range.end; ++i) {
        const auto child = static_cast<std::size_t>(hierarchy->childIndices[static_cast<std::size_t>(i)]);
        if (child < a.jointTransforms.size()) a.jointTransforms[child] = delta.compose(a.jointTransforms[child]);
      }
    }
  }
  context.setOutputValue(node.outputPose, pose);
  return true;
}

}  // namespace

void CopyJointInCharacterSpaceNode::initState(State& state, DataflowGraph& graph,
                                              const CopyJointInCharacterSpaceNode& node) {
  // No extra step is needed, because evaluateCopyJoint reads the parent from the hierarchy it has
  // locked.
  followJoint(state, graph, node.jointNameToCopy);
}

void GetJointTransformNode::initState(State& state, DataflowGraph& graph, const GetJointTransformNode& node) {
  followJoint(state, graph, node.jointName);
  state.coordinateSpace = parseSpace(
      node.coordinateSpace,
      "Failed to parse blend space name for GetJointTransformNode. Fall back to local coordinate-space.");
  // Parsing can succeed with a space this node does not support. Folding it to local here leaves
  // the evaluator with just two cases to tell apart.
  if (state.coordinateSpace != kLocal && state.coordinateSpace != kCharacter) {
    KYX_LOG_AS(logger::Level::Critical, kSource,
                 "GetJointTransform node was initialized with an unsupported pose space type %d. Fall back to local "
                 "coordinate-space.",
                 state.coordinateSpace);
    state.coordinateSpace = kLocal;
  }
}

void SetJointTransformNode::initState(State& state, DataflowGraph& graph, const SetJointTransformNode& node) {
  state.coordinateSpace = parseSpace(
      node.coordinateSpace,
      "Failed to parse blend space name for SetJointTransformNode. Fall back to local coordinate-space.");
  // The template argument is spelled out because a lambda does not take part in deducing a
  // function pointer parameter; once State is fixed, the captureless lambda converts to it.
  followJoint<State>(state, graph, node.jointName, [](State& self, const animation::Hierarchy& hierarchy) {
    // Cached together with the joint index, so the two always come from the same hierarchy. A
    // negative parent marks a root and sends evaluateSetJoint to its local branch.
    self.parentIndex = hierarchy.parents[static_cast<std::size_t>(self.joint.jointIndex)];
  });
}

namespace nodes {

void registerGetDefaultPoseNode() {
  using Node = GetDefaultPoseNode;
  NodeTypeMembers members;
  members.name = "getDefaultPose";
  // The string is the name the output is published under, and the offset locates the link inside a
  // node instance; both must stay in step with the class.
  members.outputs.emplace_back("outputPose", dataTypeOf<PosePointer>, KYX_NODE_MEMBER_OFFSET(Node, outputPose));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateDefaultPose>);
}

void registerCopyJointInCharacterSpaceNode() {
  using Node = CopyJointInCharacterSpaceNode;
  NodeTypeMembers members;
  members.name = "copyJointInCharacterSpace";
  members.inputs.emplace_back("inputPose", dataTypeOf<PosePointer>, KYX_NODE_MEMBER_OFFSET(Node, inputPose));
  members.inputs.emplace_back("inputPoseToCopyJointFrom", dataTypeOf<PosePointer>,
                              KYX_NODE_MEMBER_OFFSET(Node, inputPoseToCopyJointFrom));
  members.outputs.emplace_back("outputPose", dataTypeOf<PosePointer>, KYX_NODE_MEMBER_OFFSET(Node, outputPose));
  members.properties.emplace_back("jointNameToCopy", dataTypeOf<std::string>,
                                  KYX_NODE_MEMBER_OFFSET(Node, jointNameToCopy));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateCopyJoint>);
}

void registerGetJointTransformNode() {
  using Node = GetJointTransformNode;
  NodeTypeMembers members;
  members.name = "getJointTransform";
  members.inputs.emplace_back("inputPose", dataTypeOf<PosePointer>, KYX_NODE_MEMBER_OFFSET(Node, inputPose));
  members.outputs.emplace_back("outputTransform", dataTypeOf<math::Transform>,
                               KYX_NODE_MEMBER_OFFSET(Node, outputTransform));
  members.properties.emplace_back("jointName", dataTypeOf<std::string>, KYX_NODE_MEMBER_OFFSET(Node, jointName));
  members.properties.emplace_back("coordinateSpace", dataTypeOf<std::string>,
                                  KYX_NODE_MEMBER_OFFSET(Node, coordinateSpace));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateGetJoint>);
}

void registerSetJointTransformNode() {
  using Node = SetJointTransformNode;
  NodeTypeMembers members;
  members.name = "setJointTransform";
  members.inputs.emplace_back("inputPose", dataTypeOf<PosePointer>, KYX_NODE_MEMBER_OFFSET(Node, inputPose));
  members.inputs.emplace_back("inputTransform", dataTypeOf<math::Transform>, KYX_NODE_MEMBER_OFFSET(Node, inputTransform));
  members.outputs.emplace_back("outputPose", dataTypeOf<PosePointer>, KYX_NODE_MEMBER_OFFSET(Node, outputPose));
  // The joint name and coordinate space are consumed by initState, while the two flags below are
  // read from the node on each evaluation.
  members.properties.emplace_back("jointName", dataTypeOf<std::string>, KYX_NODE_MEMBER_OFFSET(Node, jointName));
  members.properties.emplace_back("coordinateSpace", dataTypeOf<std::string>,
                                  KYX_NODE_MEMBER_OFFSET(Node, coordinateSpace));
  members.properties.emplace_back("applyAsOffset", dataTypeOf<bool>, KYX_NODE_MEMBER_OFFSET(Node, applyAsOffset));
  members.properties.emplace_back("propagateToChildren", dataTypeOf<bool>,
                                  KYX_NODE_MEMBER_OFFSET(Node, propagateToChildren));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateSetJoint>);
}

}  // namespace nodes
}  // namespace avatar::behavior

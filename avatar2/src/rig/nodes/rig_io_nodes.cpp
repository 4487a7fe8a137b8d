/*
 * Connects the rig graph to the retargeter's poses and channels, and to facts about the two
 * characters. Joint and channel nodes hand out references into the retargeter, which compile
 * functions downstream later resolve, while the has-input and forward nodes produce real values
 * during the walk. The output nodes also tell the dependency tree whether they read or write their
 * joint or channel.
 */
#include "rig/nodes/rig_io_nodes.h"

#include "rig/rig_graph_retargeter.h"
#include "rig/nodes/rig_transform_ports.h"

namespace runtime_rig {
namespace {

using avatar::behavior::dataTypeOf;
using avatar::behavior::NodeTypeMembers;
using avatar::behavior::Vec4f;
using nodes::declareOutput;
using nodes::EvalContext;
using nodes::NodeEvalContext;
using nodes::NodeScope;

// A joint input is no sink: it takes part when a reader pulls it. Its four outputs derive from one
// source reference, which is const, so the source pose cannot be written through it.
bool evaluateInputJoint(NodeEvalContext& context, EvalContext& rig, InputJointNode& node) {
  NodeScope scope(rig, node);
  const IndexedValueRef<const math::Transform> source = rig.retargeter()->getPoseInput(node.jointName);
  nodes::declareTransformOutputs(context, rig, source, {node.transform, node.rot, node.pos, node.scale});
  return true;
}

bool evaluateOutputJoint(NodeEvalContext& context, EvalContext& rig, OutputJointNode& node) {
  NodeScope scope(rig, node);
  // One linked input is enough: with only rotIn linked the node is a writer of the joint; with
  // none it just exposes the joint to its readers.
  const bool written =
      node.transformIn.isLinked() || node.rotIn.isLinked() || node.posIn.isLinked() || node.scaleIn.isLinked();
  if (written) rig.dependencyTree().setJointWriter(node.jointName);
  else rig.dependencyTree().setJointReader(node.jointName);
  IndexedValueRef<math::Transform> target = rig.retargeter()->getPoseOutput(node.jointName);
  // Ties the reference to its joint in the tree; a name the tree does not know leaves the field as
  // getPoseOutput set it.
  if (compiler::DependencyTree::Dependency* joint = rig.dependencyTree().findJoint(node.jointName))
    target.dependency = joint;
  nodes::readTransformInputs(context, rig, target, {node.transformIn, node.rotIn, node.posIn, node.scaleIn}, true);
  nodes::declareTransformOutputs(context, rig, target, {node.transformOut, node.rotOut, node.posOut, node.scaleOut});
  return true;
}

// Gives a value known during compilation, so a SelectByBoolV2 fed by it picks its branch by
// whether the joint is found among the pose inputs.
bool evaluateHasInput(NodeEvalContext& context, EvalContext& rig, HasInputNodeV2& node) {
  NodeScope scope(rig, node);
  const bool present = rig.retargeter()->findPoseInput(node.jointName).has_value();
  context.setOutputValue(node.result, present);
  return true;
}

bool evaluateInputChannel(NodeEvalContext& context, EvalContext& rig, InputChannelNode& node) {
  NodeScope scope(rig, node);
  const IndexedValueRef<const float> source = rig.retargeter()->getChannelInput(node.channelName);
  declareOutput(context, rig, node.value, source, *source.value);
  return true;
}

bool evaluateOutputChannel(NodeEvalContext& context, EvalContext& rig, OutputChannelNode& node) {
  NodeScope scope(rig, node);
  float scratch = 0.0f;
  // The input is read twice. This first read enters the upstream nodes with no offer, before the
  // channel's role is set; the second offers them the channel itself as their target. Link caching
  // is off during compilation, so the second read enters them again.
  nodes::readInput(context, rig, node.valueIn, &scratch);
  if (node.valueIn.isLinked()) rig.dependencyTree().setChannelWriter(node.channelName);
  else rig.dependencyTree().setChannelReader(node.channelName);
  const IndexedValueRef<float> target = rig.retargeter()->getChannelOutput(node.channelName);
  nodes::readInput(context, rig, node.valueIn, target.value, nodes::offer(target));
  declareOutput(context, rig, node.valueOut, target, *target.value);
  return true;
}

template <typename Node, bool source>
bool evaluateForward(NodeEvalContext& context, EvalContext& rig, Node& node) {
  NodeScope scope(rig, node);
  const glm::vec4& forward =
      source ? rig.retargeter()->getSourceCharacterForward() : rig.retargeter()->getDestinationCharacterForward();
  // The fourth component is set to 0, as for a direction, which a translation does not shift. A
  // forward of (0, 0, 1) goes out as (0, 0, 1, 0).
  context.setOutputValue(node.direction, Vec4f(forward.x, forward.y, forward.z, 0.0f));
  return true;
}

void registerInputJoint() {
  using Node = InputJointNode;
  NodeTypeMembers members;
  members.name = "inputJoint";
  // Names and offsets are paired by position, so both lists must keep the same order.
  nodes::addTransformPorts(members.outputs, {"transform", "rot", "pos", "scale"},
                           {KYX_NODE_MEMBER_OFFSET(Node, transform), KYX_NODE_MEMBER_OFFSET(Node, rot),
                            KYX_NODE_MEMBER_OFFSET(Node, pos), KYX_NODE_MEMBER_OFFSET(Node, scale)});
  members.properties.emplace_back("jointName", dataTypeOf<std::string>, KYX_NODE_MEMBER_OFFSET(Node, jointName));
  nodes::registerRigNode<Node, evaluateInputJoint>(std::move(members));
}

void registerOutputJoint() {
  using Node = OutputJointNode;
  NodeTypeMembers members;
  // The compiler looks for this exact name among its sinks; renamed here alone, joint outputs
  // would no longer start a chain.
  members.name = "outputJoint";
  nodes::addTransformInputsAndOutputs<Node>(members);
  members.properties.emplace_back("jointName", dataTypeOf<std::string>, KYX_NODE_MEMBER_OFFSET(Node, jointName));
  nodes::registerRigNode<Node, evaluateOutputJoint>(std::move(members));
}

void registerHasInput() {
  using Node = HasInputNodeV2;
  NodeTypeMembers members;
  members.name = "hasInputV2";
  members.properties.emplace_back("jointName", dataTypeOf<std::string>, KYX_NODE_MEMBER_OFFSET(Node, jointName));
  members.outputs.emplace_back("bool", dataTypeOf<bool>, KYX_NODE_MEMBER_OFFSET(Node, result));
  nodes::registerRigNode<Node, evaluateHasInput>(std::move(members));
}

void registerInputChannel() {
  using Node = InputChannelNode;
  NodeTypeMembers members;
  members.name = "inputChannel";
  members.outputs.emplace_back("value", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, value));
  members.properties.emplace_back("channelName", dataTypeOf<std::string>, KYX_NODE_MEMBER_OFFSET(Node, channelName));
  nodes::registerRigNode<Node, evaluateInputChannel>(std::move(members));
}

void registerOutputChannel() {
  using Node = OutputChannelNode;
  NodeTypeMembers members;
  members.name = "outputChannel";
  // Input and output share the port name value but sit in separate lists, bound to valueIn and
  // valueOut.
  members.inputs.emplace_back("value", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, valueIn));
  members.outputs.emplace_back("value", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, valueOut));
  members.properties.emplace_back("channelName", dataTypeOf<std::string>, KYX_NODE_MEMBER_OFFSET(Node, channelName));
  nodes::registerRigNode<Node, evaluateOutputChannel>(std::move(members));
}

template <typename Node, bool source>
void registerForward(const char* name) {
  NodeTypeMembers members;
  members.name = name;
  members.outputs.emplace_back("direction", dataTypeOf<Vec4f>, KYX_NODE_MEMBER_OFFSET(Node, direction));
  nodes::registerRigNode<Node, evaluateForward<Node, source>>(std::move(members));
}

}  // namespace

void registerRigIoNodeTypes() {
  registerInputJoint();
  registerOutputJoint();
  registerHasInput();
  registerInputChannel();
  registerOutputChannel();
  // The flag and the node type have to be matched by hand: a wrong flag would still build and
  // return the other character's forward.
  registerForward<SourceCharacterForwardNode, true>("sourceCharacterForward");
  registerForward<DestinationCharacterForwardNode, false>("destinationCharacterForward");
}

}  // namespace runtime_rig

/*
 * Evaluates the graph nodes that give a name to a slot in the retargeter's variable buffer, so
 * that values can be shared by name. registerTemporary registers the slot under the id of varName
 * and evaluation looks it up by the same id, so registration has to come first. An evaluation
 * tells the dependency tree whether the node writes or reads the variable, fills the slot from the
 * inputs and then hands a reference to it to the outputs. Float and vector nodes share one
 * template, with small overloads for their differences, while transforms take their own path
 * through four ports per group.
 */
#include "rig/nodes/rig_variable_nodes.h"

#include "rig/rig_graph_retargeter.h"
#include "rig/rig_string_table.h"
#include "rig/nodes/rig_transform_ports.h"

namespace runtime_rig {
namespace {

using avatar::behavior::dataTypeOf;
using avatar::behavior::NodeTypeMembers;
using avatar::behavior::Vec4f;
using nodes::EvalContext;
using nodes::NodeEvalContext;
using nodes::NodeScope;

// The id is made from the name alone, so float nodes with equal names look up the same slot. The
// result may be null and has to be tested before use.
float* slotOf(RigGraphRetargeter& retargeter, const FloatVariableNode& node) {
  return retargeter.varBuffer.getFloat(getStringId(node.varName));
}
glm::vec4* slotOf(RigGraphRetargeter& retargeter, const Vec4VariableNode& node) {
  return retargeter.varBuffer.getVec4(getStringId(node.varName));
}

// The reference the variable offers and hands out.
IndexedValueRef<float> referenceTo(float* slot) {
  // Only the pointer is set. The index keeps its default, because the reference names a buffer
  // slot and not a joint.
  IndexedValueRef<float> reference;
  reference.value = slot;
  return reference;
}
ValueRef<glm::vec4> referenceTo(glm::vec4* slot) {
  ValueRef<glm::vec4> reference;
  reference.value = slot;
  return reference;
}

// Read through a value of the port's type: a float reads in place, a vector through Vec4f.
bool readInto(NodeEvalContext& context, EvalContext& rig, const NodeInputLink& input, float* slot,
              const compiler::Node::DataFunc& dataFunc) {
  return nodes::readInput(context, rig, input, slot, dataFunc);
}
bool readInto(NodeEvalContext& context, EvalContext& rig, const NodeInputLink& input, glm::vec4* slot,
              const compiler::Node::DataFunc& dataFunc) {
  // Starts from the slot's contents and writes back only after a successful read, so an
  // unsuccessful one leaves the vector as it was.
  Vec4f value(*slot);
  if (!nodes::readInput(context, rig, input, &value, dataFunc)) return false;
  *slot = value;
  return true;
}
const float& currentOf(const float* slot) { return *slot; }
// Returns a converted temporary, where the float overload returns the slot itself. It lives to the
// end of the calling expression, which covers the declareOutput call.
Vec4f currentOf(const glm::vec4* slot) { return Vec4f(*slot); }

// "FloatVariable" and "Vec4Variable". A variable without a slot (the buffer refused its
// name) reads nothing and hands out nothing.
template <typename Node>
bool evaluateValueVariable(NodeEvalContext& context, EvalContext& rig, Node& node) {
  NodeScope scope(rig, node);
  // Only a linked in port makes the node a writer; a linked initialValue alone still counts as
  // reading. This is recorded before the slot is looked up, so it also holds for a node without
  // one.
  if (node.in.isLinked()) rig.dependencyTree().setVariableWriter(node.varName);
  else rig.dependencyTree().setVariableReader(node.varName);
  auto* slot = slotOf(*rig.retargeter(), node);
  // Returns the same result as a full evaluation, so a missing slot is not reported as a failure.
  if (slot == nullptr) return true;
  const auto reference = referenceTo(slot);
  // The order decides the value: with 1 from initialValue and 5 from in, the slot ends at 5, and
  // when in delivers nothing it stays at 1. Only in offers the slot's reference to its source.
  readInto(context, rig, node.initialValue, slot, {});
  readInto(context, rig, node.in, slot, nodes::offer(reference));
  nodes::declareOutput(context, rig, node.out, reference, currentOf(slot));
  return true;
}

bool evaluateTransformVariable(NodeEvalContext& context, EvalContext& rig, TransformVariableNode& node) {
  NodeScope scope(rig, node);
  // Counted as a writer whether or not an input is linked, unlike the float and vector variables.
  rig.dependencyTree().setVariableWriter(node.varName);
  math::Transform* slot = rig.retargeter()->varBuffer.getTransform(getStringId(node.varName));
  if (slot == nullptr) return true;
  IndexedValueRef<math::Transform> reference;
  reference.value = slot;
  // The initial ports are read before the live ones, so that a live value is the one left in the
  // slot when the outputs are declared.
  nodes::readTransformInputs(context, rig, reference,
                             {node.initialTransform, node.initialRot, node.initialPos, node.initialScale}, false);
  nodes::readTransformInputs(context, rig, reference, {node.transformIn, node.rotIn, node.posIn, node.scaleIn}, true);
  nodes::declareTransformOutputs(context, rig, reference,
                                 {node.transformOut, node.rotOut, node.posOut, node.scaleOut});
  return true;
}

template <typename Node>
void registerValueVariable(const char* name, const avatar::behavior::DataType* type) {
  NodeTypeMembers members;
  members.name = name;
  // One type serves all three ports. The offsets tie the port names to fields, so Node must have
  // members initialValue, in, out and varName.
  members.inputs.emplace_back("initialValue", type, KYX_NODE_MEMBER_OFFSET(Node, initialValue));
  members.inputs.emplace_back("in", type, KYX_NODE_MEMBER_OFFSET(Node, in));
  members.outputs.emplace_back("out", type, KYX_NODE_MEMBER_OFFSET(Node, out));
  members.properties.emplace_back("varName", dataTypeOf<std::string>, KYX_NODE_MEMBER_OFFSET(Node, varName));
  nodes::registerRigNode<Node, evaluateValueVariable<Node>>(std::move(members));
}

void registerTransformVariable() {
  using Node = TransformVariableNode;
  NodeTypeMembers members;
  members.name = "TransformVariable";
  nodes::addTransformPorts(members.inputs, {"initialTransform", "initialRot", "initialPos", "initialScale"},
                           {KYX_NODE_MEMBER_OFFSET(Node, initialTransform), KYX_NODE_MEMBER_OFFSET(Node, initialRot),
                            KYX_NODE_MEMBER_OFFSET(Node, initialPos), KYX_NODE_MEMBER_OFFSET(Node, initialScale)});
  nodes::addTransformInputsAndOutputs<Node>(members);
  members.properties.emplace_back("varName", dataTypeOf<std::string>, KYX_NODE_MEMBER_OFFSET(Node, varName));
  nodes::registerRigNode<Node, evaluateTransformVariable>(std::move(members));
}

}  // namespace

void FloatVariableNode::registerTemporary(RigGraphRetargeter& retargeter) {
  // The template argument fixes the slot's type and has to agree with the getter that evaluation
  // uses, here getFloat.
  retargeter.varBuffer.registerTemporary<float>(getStringId(varName));
}

void Vec4VariableNode::registerTemporary(RigGraphRetargeter& retargeter) {
  retargeter.varBuffer.registerTemporary<glm::vec4>(getStringId(varName));
}

void TransformVariableNode::registerTemporary(RigGraphRetargeter& retargeter) {
  retargeter.varBuffer.registerTemporary<math::Transform>(getStringId(varName));
}

void registerRigVariableNodeTypes() {
  registerValueVariable<FloatVariableNode>("FloatVariable", dataTypeOf<float>);
  // The ports are described as Vec4f although the slot holds a glm::vec4, which is why readInto
  // and currentOf convert.
  registerValueVariable<Vec4VariableNode>("Vec4Variable", dataTypeOf<Vec4f>);
  registerTransformVariable();
}

}  // namespace runtime_rig

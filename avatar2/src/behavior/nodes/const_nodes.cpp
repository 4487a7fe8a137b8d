/*
 * Evaluates and registers the constant nodes and the boolean operator nodes. A constant writes its
 * parsed "value" property to its output, while the boolean nodes read their inputs on evaluation
 * and keep nothing between evaluations. Templates share the code between value types and
 * operators, and float constants alone take a separate typed path. The two functions at the end do
 * the registering.
 */
#include "behavior/nodes/const_nodes.h"

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "behavior/data_type.h"
#include "behavior/nodes/node_class.h"

namespace avatar::behavior {
namespace {

using nodes::evaluateAs;
using nodes::registerFloatNodeClass;
using nodes::registerNodeClass;

template <typename T>
bool evaluateConst(NodeEvalContext& context, const ConstValueNode<T>& node) {
  context.setOutputValue(node.outputValue, node.value);
  return true;
}

// The float constant's evaluation typed, read straight into registers.
FloatEvaluation evaluateConstFloat(NodeEvalContext&, const ConstValueNode<float>& node) {
  return {node.value, true, true};
}

// The port and property names are the same for every T; the node name and the data type tell the
// variants apart.
template <typename T>
void registerConst(std::string_view name) {
  using Node = ConstValueNode<T>;
  NodeTypeMembers members;
  members.name = std::string(name);
  members.outputs.emplace_back("outputValue", dataTypeOf<T>, KYX_NODE_MEMBER_OFFSET(Node, outputValue));
  members.properties.emplace_back("value", dataTypeOf<T>, KYX_NODE_MEMBER_OFFSET(Node, value));
  // The float variant hands its value back from evaluateConstFloat, where the other types write it
  // through the context in evaluateConst.
  if constexpr (std::is_same_v<T, float>) {
    registerFloatNodeClass<Node, &Node::outputValue, evaluateConstFloat>(
        std::move(members), KYX_NODE_MEMBER_OFFSET(Node, outputValue));
  } else {
    registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateConst<T>>);
  }
}

bool evaluateNot(NodeEvalContext& context, const BooleanNotNode& node) {
  // The result of the read is not checked. A read that writes nothing leaves false here, and the
  // node then gives true.
  bool value = false;
  context.getInputValue(node.input, &value);
  context.setOutputValue(node.output, !value);
  return true;
}

// Both inputs are read before apply runs, so the short circuit of && or || inside it never skips
// an input's evaluation. An input whose read writes nothing counts as false.
template <typename Operator>
bool evaluateBinary(NodeEvalContext& context, const BinaryOperatorNode<Operator>& node) {
  bool a = false;
  bool b = false;
  context.getInputValue(node.inputA, &a);
  context.getInputValue(node.inputB, &b);
  context.setOutputValue(node.output, Operator::apply(a, b));
  return true;
}

template <typename Operator>
void registerBinary() {
  using Node = BinaryOperatorNode<Operator>;
  NodeTypeMembers members;
  // The operator type supplies both the node name and the function, so a new operator needs just a
  // struct with kName and apply, and a line in registerBooleanNodes.
  members.name = Operator::kName;
  members.inputs.emplace_back("inputA", dataTypeOf<bool>, KYX_NODE_MEMBER_OFFSET(Node, inputA));
  members.inputs.emplace_back("inputB", dataTypeOf<bool>, KYX_NODE_MEMBER_OFFSET(Node, inputB));
  members.outputs.emplace_back("output", dataTypeOf<bool>, KYX_NODE_MEMBER_OFFSET(Node, output));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateBinary<Operator>>);
}

}  // namespace

namespace nodes {

void registerConstNodes() {
  registerConst<bool>("constBool");
  registerConst<float>("constFloat");
  registerConst<std::int32_t>("constInt32");
  registerConst<Vec2f>("constVec2");
  registerConst<Vec3f>("constVec3");
  registerConst<Vec4f>("constVec4");
  registerConst<Quat>("constQuat");
}

void registerBooleanNodes() {
  NodeTypeMembers members;
  members.name = "BooleanNot";
  members.inputs.emplace_back("input", dataTypeOf<bool>, KYX_NODE_MEMBER_OFFSET(BooleanNotNode, input));
  members.outputs.emplace_back("output", dataTypeOf<bool>, KYX_NODE_MEMBER_OFFSET(BooleanNotNode, output));
  registerNodeClass<BooleanNotNode>(std::move(members), evaluateAs<BooleanNotNode, evaluateNot>);
  registerBinary<Boolean::And>();
  registerBinary<Boolean::Or>();
  registerBinary<Boolean::Xor>();
}

}  // namespace nodes
}  // namespace avatar::behavior

/*
 * Implements the curve, math expression, two-joint IK, twist and spline constraint nodes in two
 * phases. Evaluation enters the node's scope, reads its inputs so upstream nodes get linked,
 * declares its outputs and installs a compile hook. The hook later resolves those links to
 * references and adds one constraint to the compiler's retargeter, or returns false. The
 * registration functions at the end tie port names and member offsets to these evaluate functions.
 */
#include <map>

#include "behavior/port_arrays.h"
#include "rig/rig_graph_retargeter.h"
#include "rig/nodes/rig_constraint_nodes.h"
#include "rig/nodes/rig_constraint_support.h"
#include "rig/nodes/rig_node_log.h"

namespace runtime_rig {
namespace {

using avatar::behavior::dataTypeOf;
using avatar::behavior::NodeRef;
using avatar::behavior::NodeTypeMembers;
using avatar::behavior::NodeTypeProperty;
using avatar::behavior::PortArrayAccess;
using avatar::behavior::PortKeyedAccess;
using avatar::behavior::Quat;
using avatar::behavior::Vec3f;
using avatar::behavior::Vec4f;
using compiler::Compiler;
using nodes::Drive;
using nodes::EvalContext;
using nodes::NodeEvalContext;
using nodes::NodeScope;

// Inclusive limit: 33 samples are accepted and 34 refused. The refusal text in
// compileTransformCurve spells the number out, so the two have to change together.
constexpr std::size_t kMaxTransformSamples = 33;

bool compileCurve(CurveConstraintNodeV2& node, Compiler& compiler, compiler::Node& compileNode) {
  RIG_RESOLVE_INPUT(in, float, compileNode, node, in);
  RIG_RESOLVE_OUTPUT(out, float, compileNode, node, out);
  compiler.retargeter().addChannelCurveConstraint(*out, *in, node.sampleSet);
  return true;
}

// Turns the parallel position and rotation arrays into one list of transforms that the float input
// runs along. Nothing reaches the retargeter until the arrays have passed the size checks.
bool compileTransformCurve(TransformCurveConstraintNodeV2& node, Compiler& compiler, compiler::Node& compileNode) {
  RIG_RESOLVE_INPUT(in, float, compileNode, node, in);
  RIG_RESOLVE_OUTPUT(out, math::Transform, compileNode, node, out);
  const std::size_t count = node.positions.size();
  const char* refusal = nullptr;
  // Equal sizes are tested first, so the later checks can look at the position count alone and the
  // loop can index both arrays with it. Five positions with four rotations stop here; one of each
  // passes here and stops at the minimum of two.
  if (count != node.rotations.size()) refusal = "The size of positions and rotations arrays must be equal";
  else if (count < 2) refusal = "The sample sets needs to be of at least 2 points";
  else if (count > kMaxTransformSamples) refusal = "The max size for the sample set is of 33 elements";
  if (refusal != nullptr) {
    RIG_NODES_LOG(logger::Level::Critical, "%s", refusal);
    return false;
  }
  // Starting from identity matters for the scale, which the loop leaves untouched.
  std::vector<math::Transform> samples(count, math::Transform::identity());
  for (std::size_t i = 0; i < count; ++i) {
    samples[i].rotation = node.rotations[i];
    samples[i].translation = glm::vec4(node.positions[i].x, node.positions[i].y, node.positions[i].z, 1.0f);
  }
  compiler.retargeter().addTransformCurveConstraint(*out, *in, samples);
  return true;
}

// Binds each variable name to the float its link resolves to, then compiles the expression text.
// One unresolved variable fails the whole node, and an empty variable map is accepted.
bool compileMathExpression(MathExpressionConstraintNodeV2& node, Compiler& compiler, compiler::Node& compileNode) {
  std::map<std::string, ValueRef<const float>> inputs;
  for (const auto& [name, link] : node.var) {
    const auto input = nodes::resolveInput<float>(compileNode, link);
    // The report gets the address of the map, not of the link: the map's entries live outside the
    // node instance, and the keyed port is registered at the map's own offset.
    if (!input) return nodes::reportUnresolved(node, &node.var);
    // Just the value pointer is carried over, because the expression takes plain references
    // without an index.
    ValueRef<const float> reference;
    reference.value = input->value;
    inputs.emplace(name, reference);
  }
  RIG_RESOLVE_OUTPUT(out, float, compileNode, node, out);
  avatar::behavior::MathExpressionNode::State compiled =
      avatar::behavior::MathExpressionNode::compile(node.expression, node.var);
  // An empty expression is refused here whatever the compile result says.
  if (node.expression.empty() || !compiled.ok) {
    RIG_NODES_LOG(logger::Level::Critical, "A math expression failed to compile: %s", compiled.message.c_str());
    return false;
  }
  compiler.retargeter().addChannelMathExpressionConstraint(*out, std::move(inputs), std::move(compiled.expression));
  return true;
}

// The three positions go to the solver as bare pointers, while the start, mid and end joints keep
// their indexed references. Argument order differs from port order: the end transform comes before
// the goal and pole positions.
bool compileTwoJointIK(TwoJointIKConstraintNodeV2& node, Compiler& compiler, compiler::Node& compileNode) {
  RIG_RESOLVE_INPUT(start, glm::vec4, compileNode, node, startPos);
  RIG_RESOLVE_INPUT(goal, glm::vec4, compileNode, node, endPos);
  RIG_RESOLVE_INPUT(pole, glm::vec4, compileNode, node, polePos);
  RIG_RESOLVE_INPUT(end, math::Transform, compileNode, node, endTransform);
  RIG_RESOLVE_OUTPUT(startRotation, math::Transform, compileNode, node, startRotTransform);
  RIG_RESOLVE_OUTPUT(mid, math::Transform, compileNode, node, midTransform);
  // The start port designates a whole transform, but the solver is given just the rotation inside
  // it, under the same index. This agrees with evaluateTwoJointIK, which marks the start joint as
  // driven in rotation alone.
  IndexedValueRef<glm::quat> rotation;
  rotation.value = &startRotation->value->rotation;
  rotation.index = startRotation->index;
  compiler.retargeter().addTwoJointIKConstraint(start->value, rotation, *mid, *end, goal->value, pole->value);
  return true;
}

bool compileTwist(TwistConstraintNodeV2& node, Compiler& compiler, compiler::Node& compileNode) {
  RIG_RESOLVE_INPUT(start, math::Transform, compileNode, node, srcStart);
  RIG_RESOLVE_INPUT(end, math::Transform, compileNode, node, srcEnd);
  RIG_RESOLVE_OUTPUT(destination, math::Transform, compileNode, node, destTransform);
  compiler.retargeter().addTwistConstraint(*destination, *start, *end, node.twistAtoBPercent);
  return true;
}

bool compileSpline(SplineConstraintNodeV2& node, Compiler& compiler, compiler::Node& compileNode) {
  RIG_RESOLVE_INPUT(start, math::Transform, compileNode, node, srcStart);
  RIG_RESOLVE_INPUT(end, math::Transform, compileNode, node, srcEnd);
  RIG_RESOLVE_OUTPUT(destination, math::Transform, compileNode, node, destTransform);
  // The zero w makes this a direction, unlike the curve sample positions above, which are points
  // with w = 1.
  const glm::vec4 axis(node.tangentAxis.x, node.tangentAxis.y, node.tangentAxis.z, 0.0f);
  compiler.retargeter().addSplineConstraint(*destination, *start, *end, node.t, axis,
                                            node.tangentPercentOfInitialLength, node.stable720Quats);
  return true;
}

// Variables are read one by one from the map, so the number of upstream nodes pulled depends on
// how many names the graph has bound. The output is a float, so no joint is marked as driven.
bool evaluateMathExpression(NodeEvalContext& context, EvalContext& rig, MathExpressionConstraintNodeV2& node) {
  NodeScope scope(rig, node);
  for (const auto& [name, link] : node.var) nodes::touchInput<float>(context, rig, link);
  nodes::declareOutput(rig, node.out);
  nodes::installCompileHook<MathExpressionConstraintNodeV2, compileMathExpression>(rig, node);
  return true;
}

// The scope keeps this node current until the function returns, and markDriven depends on that: it
// looks the output up on the current compile node. It also does nothing when it finds no link or
// reference, so it has to follow declareOutput.
bool evaluateTwoJointIK(NodeEvalContext& context, EvalContext& rig, TwoJointIKConstraintNodeV2& node) {
  NodeScope scope(rig, node);
  nodes::installCompileHook<TwoJointIKConstraintNodeV2, compileTwoJointIK>(rig, node);
  nodes::touchPositions(context, rig, node.startPos, node.endPos, node.polePos);
  nodes::declareOutput(rig, node.startRotTransform);
  nodes::declareOutput(rig, node.midTransform);
  nodes::touchInput<math::Transform>(context, rig, node.endTransform);
  // Drive::Rotation sets rotationDriven and leaves positionDriven as it was. Drive::Whole on the
  // mid joint sets both flags.
  nodes::markDriven<math::Transform>(rig, node.startRotTransform, Drive::Rotation);
  nodes::markDriven<math::Transform>(rig, node.midTransform, Drive::Whole);
  return true;
}

// "twistConstraintV2" and "splineConstraintV2": a transform between two sources.
template <typename Node, bool (*body)(Node&, Compiler&, compiler::Node&)>
bool evaluateBetween(NodeEvalContext& context, EvalContext& rig, Node& node) {
  // The node class and compile body are template parameters, so twist and spline share this
  // sequence and differ in what their hook adds. The destination is marked last, once its output
  // is declared.
  NodeScope scope(rig, node);
  nodes::installCompileHook<Node, body>(rig, node);
  nodes::touchInput<math::Transform>(context, rig, node.srcStart);
  nodes::touchInput<math::Transform>(context, rig, node.srcEnd);
  nodes::declareOutput(rig, node.destTransform);
  nodes::markDriven<math::Transform>(rig, node.destTransform, Drive::Whole);
  return true;
}

// Builds the ports both types have in common; the caller appends its own properties before
// registering. Node must have members named srcStart, srcEnd and destTransform.
template <typename Node>
NodeTypeMembers betweenMembers(const char* name) {
  NodeTypeMembers members;
  members.name = name;
  members.inputs.emplace_back("srcStart", dataTypeOf<math::Transform>, KYX_NODE_MEMBER_OFFSET(Node, srcStart));
  members.inputs.emplace_back("srcEnd", dataTypeOf<math::Transform>, KYX_NODE_MEMBER_OFFSET(Node, srcEnd));
  members.outputs.emplace_back("destTransform", dataTypeOf<math::Transform>,
                               KYX_NODE_MEMBER_OFFSET(Node, destTransform));
  return members;
}

template <typename Element>
NodeTypeProperty arrayProperty(const char* name, std::int32_t offset) {
  // The -1 says there is no single value at a direct offset; the vector is reached through the
  // array access, which carries the real offset.
  NodeTypeProperty property(name, dataTypeOf<Element>, -1);
  property.array = avatar::behavior::vectorArrayAccess<Element>(offset);
  return property;
}

// Lets one registered port stand for any number of named variables, by creating and listing the
// links in the node's map on demand.
PortKeyedAccess variableSlots() {
  using Inputs = MathExpressionConstraintNodeV2::VariableInputs;
  PortKeyedAccess access;
  access.memberOffset = KYX_NODE_MEMBER_OFFSET(MathExpressionConstraintNodeV2, var);
  access.elementForKey = [](const PortKeyedAccess& self, const NodeRef& node,
                            std::string_view key) -> avatar::behavior::NodeInputLink* {
    // try_emplace keeps an existing entry, so asking twice for "x" yields the same link with its
    // connection intact. The key is copied into a string because the map must own it.
    auto [entry, added] = node.at<Inputs>(self.memberOffset)->try_emplace(std::string(key));
    // A new link starts without the port's type, so it is set once, on insertion.
    if (added) entry->second.dataType = dataTypeOf<float>;
    return &entry->second;
  };
  access.visitAll = [](const PortKeyedAccess& self, const NodeRef& node, const PortKeyedAccess::Visitor& visit) {
    // Bound by reference, so the visitor works on the stored links and not on copies.
    for (auto& [name, link] : *node.at<Inputs>(self.memberOffset)) visit(link);
  };
  return access;
}

void registerCurves() {
  {
    using Node = CurveConstraintNodeV2;
    NodeTypeMembers members;
    members.name = "curveConstraintV2";
    members.inputs.emplace_back("in", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, in));
    members.outputs.emplace_back("out", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, out));
    members.properties.push_back(arrayProperty<float>("sampleSet", KYX_NODE_MEMBER_OFFSET(Node, sampleSet)));
    nodes::registerRigNode<Node, nodes::evaluateInOut<Node, float, compileCurve, true>>(std::move(members));
  }
  {
    using Node = TransformCurveConstraintNodeV2;
    NodeTypeMembers members;
    members.name = "transformCurveConstraintV2";
    members.inputs.emplace_back("in", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, in));
    members.outputs.emplace_back("out", dataTypeOf<math::Transform>, KYX_NODE_MEMBER_OFFSET(Node, out));
    members.properties.push_back(arrayProperty<Vec3f>("positions", KYX_NODE_MEMBER_OFFSET(Node, positions)));
    members.properties.push_back(arrayProperty<Quat>("rotations", KYX_NODE_MEMBER_OFFSET(Node, rotations)));
    nodes::registerRigNode<Node, nodes::evaluateInOut<Node, float, compileTransformCurve>>(std::move(members));
  }
  {
    using Node = MathExpressionConstraintNodeV2;
    NodeTypeMembers members;
    members.name = "mathExpressionConstraintV2";
    members.outputs.emplace_back("out", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, out));
    // The variables have no fixed member, hence the -1; the keyed access assigned next supplies
    // the map's offset, which reportUnresolved also compares against.
    avatar::behavior::NodeTypeInput var("var", dataTypeOf<float>, -1);
    var.keyed = variableSlots();
    members.inputs.push_back(std::move(var));
    members.properties.emplace_back("expression", dataTypeOf<std::string>, KYX_NODE_MEMBER_OFFSET(Node, expression));
    nodes::registerRigNode<Node, evaluateMathExpression>(std::move(members));
  }
}

void registerSolvers() {
  {
    using Node = TwoJointIKConstraintNodeV2;
    NodeTypeMembers members;
    members.name = "twoJointIKConstraintV2";
    // The position ports are typed Vec4f, yet compileTwoJointIK resolves the same links as
    // glm::vec4. The port type describes the value passed during evaluation, while the reference
    // must hold the glm type or it will not resolve.
    members.inputs.emplace_back("startPos", dataTypeOf<Vec4f>, KYX_NODE_MEMBER_OFFSET(Node, startPos));
    members.inputs.emplace_back("endPos", dataTypeOf<Vec4f>, KYX_NODE_MEMBER_OFFSET(Node, endPos));
    members.inputs.emplace_back("polePos", dataTypeOf<Vec4f>, KYX_NODE_MEMBER_OFFSET(Node, polePos));
    members.inputs.emplace_back("endTransform", dataTypeOf<math::Transform>, KYX_NODE_MEMBER_OFFSET(Node, endTransform));
    members.outputs.emplace_back("startRotTransform", dataTypeOf<math::Transform>,
                                 KYX_NODE_MEMBER_OFFSET(Node, startRotTransform));
    members.outputs.emplace_back("midTransform", dataTypeOf<math::Transform>, KYX_NODE_MEMBER_OFFSET(Node, midTransform));
    nodes::registerRigNode<Node, evaluateTwoJointIK>(std::move(members));
  }
  {
    using Node = TwistConstraintNodeV2;
    // The shared ports come first, then the settings that compileTwist reads straight from the
    // node when the hook runs.
    NodeTypeMembers members = betweenMembers<Node>("twistConstraintV2");
    members.properties.emplace_back("twistAtoBPercent", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, twistAtoBPercent));
    nodes::registerRigNode<Node, evaluateBetween<Node, compileTwist>>(std::move(members));
  }
  {
    using Node = SplineConstraintNodeV2;
    NodeTypeMembers members = betweenMembers<Node>("splineConstraintV2");
    members.properties.emplace_back("t", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, t));
    members.properties.emplace_back("tangentAxis", dataTypeOf<Vec3f>, KYX_NODE_MEMBER_OFFSET(Node, tangentAxis));
    members.properties.emplace_back("tangentPercentOfInitialLength", dataTypeOf<float>,
                                    KYX_NODE_MEMBER_OFFSET(Node, tangentPercentOfInitialLength));
    members.properties.emplace_back("stable720Quats", dataTypeOf<bool>, KYX_NODE_MEMBER_OFFSET(Node, stable720Quats));
    nodes::registerRigNode<Node, evaluateBetween<Node, compileSpline>>(std::move(members));
  }
}

}  // namespace

void registerSolverConstraintNodeTypes() {
  registerCurves();
  registerSolvers();
}

}  // namespace runtime_rig

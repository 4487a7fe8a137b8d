/*
 * Registers the direct constraint types and gives them two hooks. Evaluation runs while the graph
 * is walked: it records the input links, declares the output and, for types that drive a joint,
 * marks that joint. The compile function runs later, when the links can be resolved to value
 * references, and adds one command to the retargeter. Where a registration marks an output as
 * driven, it names the same value type that the compile function resolves.
 */
#include "rig/nodes/rig_constraint_nodes.h"

#include "rig/rig_graph_retargeter.h"
#include "rig/nodes/rig_constraint_support.h"

namespace runtime_rig {
namespace {

using avatar::behavior::dataTypeOf;
using avatar::behavior::NodeTypeMembers;
using avatar::behavior::Quat;
using avatar::behavior::Vec4f;
using compiler::Compiler;
using nodes::Drive;
using nodes::EvalContext;
using nodes::NodeEvalContext;
using nodes::NodeScope;

// The resolve macros contain a return: an unresolved port is reported and the function leaves
// before the command is added, so a half-connected constraint adds nothing. The same holds for the
// other compile functions here.
bool compileParent(ParentConstraintNodeV2& node, Compiler& compiler, compiler::Node& compileNode) {
  RIG_RESOLVE_INPUT(in, math::Transform, compileNode, node, in);
  RIG_RESOLVE_OUTPUT(out, math::Transform, compileNode, node, out);
  compiler.retargeter().addParentConstraint(*out, *in, node.maintainPositionOffset);
  return true;
}

bool compilePointParent(PointParentConstraintNodeV2& node, Compiler& compiler, compiler::Node& compileNode) {
  RIG_RESOLVE_INPUT(in, math::Transform, compileNode, node, in);
  RIG_RESOLVE_OUTPUT(out, glm::vec4, compileNode, node, out);
  compiler.retargeter().addPointParentConstraint(out->value, *in);
  return true;
}

bool compileOrient(OrientConstraintNodeV2& node, Compiler& compiler, compiler::Node& compileNode) {
  RIG_RESOLVE_INPUT(in, glm::quat, compileNode, node, in);
  RIG_RESOLVE_OUTPUT(out, glm::quat, compileNode, node, out);
  compiler.retargeter().addOrientConstraint(nodes::indexed(*out), nodes::indexed(*in));
  return true;
}

bool compileAim(AimConstraintNodeV2& node, Compiler& compiler, compiler::Node& compileNode) {
  RIG_RESOLVE_INPUT(start, glm::vec4, compileNode, node, startPos);
  RIG_RESOLVE_INPUT(target, glm::vec4, compileNode, node, targetPos);
  RIG_RESOLVE_INPUT(pole, glm::vec4, compileNode, node, polePos);
  RIG_RESOLVE_OUTPUT(aiming, glm::quat, compileNode, node, aimingRot);
  compiler.retargeter().addAimConstraint(nodes::indexed(*aiming), nodes::indexed(*start), target->value, pole->value);
  return true;
}

bool compileLinear(LinearConstraintNodeV2& node, Compiler& compiler, compiler::Node& compileNode) {
  RIG_RESOLVE_INPUT(in, float, compileNode, node, in);
  RIG_RESOLVE_OUTPUT(out, float, compileNode, node, out);
  compiler.retargeter().addChannelCurveLinearConstraint(*out, *in, node.multiplier);
  return true;
}

// Written out because evaluateInOut handles a single input called in. The scope opens first, since
// the hook and the output attach to the compiler's current node; the positions are touched for
// their links, not their values.
bool evaluateAim(NodeEvalContext& context, EvalContext& rig, AimConstraintNodeV2& node) {
  NodeScope scope(rig, node);
  nodes::installCompileHook<AimConstraintNodeV2, compileAim>(rig, node);
  nodes::touchPositions(context, rig, node.startPos, node.targetPos, node.polePos);
  nodes::declareOutput(rig, node.aimingRot);
  // An aim turns its joint without moving it, so the rotation alone is marked as driven.
  nodes::markDriven<glm::quat>(rig, node.aimingRot, Drive::Rotation);
  return true;
}

// Node must have members called in and out, as the offsets are taken from them. Properties are
// left to the caller.
template <typename Node>
NodeTypeMembers inOut(const char* name, const avatar::behavior::DataType* in, const avatar::behavior::DataType* out) {
  NodeTypeMembers members;
  members.name = name;
  members.inputs.emplace_back("in", in, KYX_NODE_MEMBER_OFFSET(Node, in));
  members.outputs.emplace_back("out", out, KYX_NODE_MEMBER_OFFSET(Node, out));
  return members;
}

}  // namespace

void registerDirectConstraintNodeTypes() {
  {
    using Node = ParentConstraintNodeV2;
    NodeTypeMembers members = inOut<Node>("parentConstraintV2", dataTypeOf<math::Transform>, dataTypeOf<math::Transform>);
    members.properties.emplace_back("maintainPositionOffset", dataTypeOf<bool>,
                                    KYX_NODE_MEMBER_OFFSET(Node, maintainPositionOffset));
    // The false keeps this off the face chain; Drive::Whole marks the entire transform as driven,
    // where the next two types mark position or rotation alone.
    nodes::registerRigNode<Node, nodes::evaluateInOut<Node, math::Transform, compileParent, false, math::Transform, Drive::Whole>>(
        std::move(members));
  }
  {
    using Node = PointParentConstraintNodeV2;
    // Two types describe one output: Vec4f is the port type the graph sees, glm::vec4 the
    // reference type compilePointParent resolves.
    nodes::registerRigNode<Node, nodes::evaluateInOut<Node, math::Transform, compilePointParent, false, glm::vec4, Drive::Position>>(
        inOut<Node>("pointParentConstraintV2", dataTypeOf<math::Transform>, dataTypeOf<Vec4f>));
  }
  {
    using Node = OrientConstraintNodeV2;
    nodes::registerRigNode<Node, nodes::evaluateInOut<Node, Quat, compileOrient, false, glm::quat, Drive::Rotation>>(
        inOut<Node>("orientConstraintV2", dataTypeOf<Quat>, dataTypeOf<Quat>));
  }
  {
    using Node = AimConstraintNodeV2;
    NodeTypeMembers members;
    members.name = "aimConstraintV2";
    members.inputs.emplace_back("startPos", dataTypeOf<Vec4f>, KYX_NODE_MEMBER_OFFSET(Node, startPos));
    members.inputs.emplace_back("targetPos", dataTypeOf<Vec4f>, KYX_NODE_MEMBER_OFFSET(Node, targetPos));
    members.inputs.emplace_back("polePos", dataTypeOf<Vec4f>, KYX_NODE_MEMBER_OFFSET(Node, polePos));
    members.outputs.emplace_back("aimingRot", dataTypeOf<Quat>, KYX_NODE_MEMBER_OFFSET(Node, aimingRot));
    nodes::registerRigNode<Node, evaluateAim>(std::move(members));
  }
  {
    using Node = LinearConstraintNodeV2;
    NodeTypeMembers members = inOut<Node>("linearConstraintV2", dataTypeOf<float>, dataTypeOf<float>);
    members.properties.emplace_back("multiplier", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, multiplier));
    // The output is a float, not a joint, so no Out type is given and nothing is marked as driven;
    // the true puts the node on a face chain.
    nodes::registerRigNode<Node, nodes::evaluateInOut<Node, float, compileLinear, true>>(std::move(members));
  }
}

}  // namespace runtime_rig

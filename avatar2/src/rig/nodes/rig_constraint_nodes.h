/*
 * Holds the constraint nodes as plain records of links and settings, with no behaviour of their
 * own. The direct types are registered by member offset, and their compile functions read the
 * members back, so a member's type has to match the data type it is registered with.
 */
#pragma once

#include <string>
#include <vector>

#include "behavior/node_instance.h"
#include "behavior/value_types.h"
#include "behavior/nodes/math_expression_nodes.h"

// The constraint node types of rig graphs: each adds one command to the retargeter
// when the compiler compiles it.
namespace runtime_rig {

using avatar::behavior::NodeInputLink;
using avatar::behavior::NodeInstance;
using avatar::behavior::NodeOutputLink;

class ParentConstraintNodeV2 final : public NodeInstance {
 public:
  NodeInputLink in;
  NodeOutputLink out;
  // Applies when the graph leaves the property out, and goes unchanged to addParentConstraint.
  bool maintainPositionOffset = true;
};

// Takes a whole transform in but drives a position: the output keeps its place in the input's
// frame.
class PointParentConstraintNodeV2 final : public NodeInstance {
 public:
  NodeInputLink in;
  NodeOutputLink out;
};

class OrientConstraintNodeV2 final : public NodeInstance {
 public:
  NodeInputLink in;
  NodeOutputLink out;
};

// All three positions must resolve, or no aim command is added.
class AimConstraintNodeV2 final : public NodeInstance {
 public:
  NodeInputLink startPos;
  NodeInputLink targetPos;
  NodeInputLink polePos;
  NodeOutputLink aimingRot;
};

class LinearConstraintNodeV2 final : public NodeInstance {
 public:
  NodeInputLink in;
  NodeOutputLink out;
  // A graph that leaves the property out scales by 1.
  float multiplier = 1.0f;
};

class CurveConstraintNodeV2 final : public NodeInstance {
 public:
  NodeInputLink in;
  NodeOutputLink out;
  std::vector<float> sampleSet;
};

class TransformCurveConstraintNodeV2 final : public NodeInstance {
 public:
  NodeInputLink in;
  NodeOutputLink out;
  std::vector<avatar::behavior::Vec3f> positions;
  std::vector<avatar::behavior::Quat> rotations;
};

// Takes its variable inputs in the container type of the behaviour library's math-expression node,
// so a change there reaches this node too.
class MathExpressionConstraintNodeV2 final : public NodeInstance {
 public:
  using VariableInputs = avatar::behavior::MathExpressionNode::VariableInputs;
  NodeOutputLink out;
  VariableInputs var;
  std::string expression;
};

class TwoJointIKConstraintNodeV2 final : public NodeInstance {
 public:
  NodeInputLink startPos;
  NodeInputLink endPos;
  NodeInputLink polePos;
  NodeInputLink endTransform;
  NodeOutputLink startRotTransform;
  NodeOutputLink midTransform;
};

class TwistConstraintNodeV2 final : public NodeInstance {
 public:
  NodeInputLink srcStart;
  NodeInputLink srcEnd;
  NodeOutputLink destTransform;
  float twistAtoBPercent = 0.0f;
};

// The alignas puts the whole object on a 16-byte boundary and rounds its size to a multiple of 16;
// it does not align the individual members.
class alignas(16) SplineConstraintNodeV2 final : public NodeInstance {
 public:
  NodeInputLink srcStart;
  NodeInputLink srcEnd;
  NodeOutputLink destTransform;
  float t = 0.0f;
  avatar::behavior::Vec3f tangentAxis{1.0f, 0.0f, 0.0f};
  float tangentPercentOfInitialLength = 0.33f;
  bool stable720Quats = false;
};

// Parent, point-parent, orient, aim and linear constraints.
void registerDirectConstraintNodeTypes();
// Curve, transform-curve, math-expression, two-joint IK, twist and spline constraints.
void registerSolverConstraintNodeTypes();

}  // namespace runtime_rig

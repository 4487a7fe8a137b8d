// The command-adding operations of the retargeter: each builds its command from the
// buffers' current contents and marks what it drives on the target joint.
#include "animation/pose.h"
#include "rig/aim_constraint_node.h"
#include "rig/channel_curve_nodes.h"
#include "rig/channel_math_expression_constraint.h"
#include "rig/maintain_offset_direct_map_node.h"
#include "rig/rig_graph_retargeter.h"
#include "rig/spline_constraint_node.h"
#include "rig/twist_constraint_node.h"
#include "rig/two_joint_ik_constraint_node.h"

namespace runtime_rig {

void RigGraphRetargeter::addParentConstraint(IndexedValueRef<math::Transform> destination,
                                             IndexedValueRef<const math::Transform> source,
                                             bool maintainPositionOffset) {
  // The command gets the bare pointers; the destination's index stays behind and serves only to
  // mark the joint below.
  auto command = std::make_unique<ParentConstraintNode>(destination.value, source.value);
  // Has to happen before the push, which moves the command into the list and leaves this pointer
  // null.
  if (!maintainPositionOffset) command->dropPositionOffset();
  commands_.push_back(std::move(command));
  // The two flags stand for position and rotation, in that order. A parent constraint drives both,
  // an orient constraint only the second and a point constraint only the first.
  markDriven(destination.index, true, true);
}

void RigGraphRetargeter::addOrientConstraint(IndexedValueRef<glm::quat> destination,
                                             IndexedValueRef<const glm::quat> source) {
  // The command is appended, so the list keeps the order of the add calls. An index of 7 is used
  // as it is, while -1 leads to a search for the joint by the address of the quaternion.
  commands_.push_back(std::make_unique<OrientConstraintNode>(destination.value, source.value));
  // A rotation reference of a rig graph carries no index: the joint is the one whose
  // transform holds it, so that completion keeps the rotation written.
  markDriven(destination.index != -1 ? destination.index : targetJointOf(destination.value), false, true);
}

void RigGraphRetargeter::addOrientConstraint(IndexedValueRef<math::Transform> destination,
                                             IndexedValueRef<const math::Transform> source) {
  // Points at the rotations inside the two transforms, so this overload builds the same kind of
  // command as the quaternion one. Position is not marked, because the command is given no pointer
  // to it.
  commands_.push_back(std::make_unique<OrientConstraintNode>(&destination.value->rotation, &source.value->rotation));
  // The joint is found from the transform's address here, and the reference's index is not
  // consulted.
  markDriven(targetJointOf(destination.value), false, true);
}

void RigGraphRetargeter::addPointParentConstraint(glm::vec4* destination,
                                                  IndexedValueRef<const math::Transform> source) {
  // The destination is a bare position without an index, so only its address can tell which joint
  // it belongs to. The source is a whole transform, which lets its rotation count as well as its
  // position.
  commands_.push_back(std::make_unique<PointParentConstraintNode>(destination, source.value));
  // A position inside a target transform is driven: completion keeps it.
  markDriven(targetJointOf(destination), true, false);
}

void RigGraphRetargeter::addAimConstraint(IndexedValueRef<glm::quat> destination,
                                          IndexedValueRef<const glm::vec4> start, const glm::vec4* target,
                                          const glm::vec4* hint) {
  // Only the destination's rotation is handed over for writing; start, target and hint are const
  // positions. That is why the mark below covers rotation alone.
  commands_.push_back(std::make_unique<AimConstraintNode>(destination.value, start.value, target, hint));
  markDriven(targetJointOf(destination.value), false, true);
}

void RigGraphRetargeter::addTwoJointIKConstraint(const glm::vec4* startPosition,
                                                 IndexedValueRef<glm::quat> startRotation,
                                                 IndexedValueRef<math::Transform> mid,
                                                 IndexedValueRef<const math::Transform> end, const glm::vec4* goal,
                                                 const glm::vec4* pole) {
  // The end transform is dereferenced in this call, unlike the other arguments, which go in as
  // pointers. It must therefore point at a transform already when the constraint is added.
  commands_.push_back(
      std::make_unique<TwoJointIKConstraintNode>(startPosition, startRotation.value, mid.value, *end.value, goal, pole));
  // The two driven joints differ: the start joint gets a rotation only, since its position is a
  // const input, while the middle joint is handed over as a whole writable transform. The end
  // joint is read and not marked.
  markDriven(startRotation.index, false, true);
  markDriven(mid.index, true, true);
}

void RigGraphRetargeter::addSplineConstraint(IndexedValueRef<math::Transform> destination,
                                             IndexedValueRef<const math::Transform> start,
                                             IndexedValueRef<const math::Transform> end, float position,
                                             glm::vec4 tangentAxis, float tangentLengthFactor, bool stable720) {
  // The start and end transforms are passed by pointer, but position, axis and length factor by
  // value, so changing those later means adding a new constraint.
  commands_.push_back(std::make_unique<SplineConstraintNode>(destination.value, start.value, end.value, position,
                                                             tangentAxis, tangentLengthFactor, stable720));
  markDriven(destination.index, true, true);
}

void RigGraphRetargeter::addTwistConstraint(IndexedValueRef<math::Transform> destination,
                                            IndexedValueRef<const math::Transform> a,
                                            IndexedValueRef<const math::Transform> b, float percent) {
  // Both inputs, a and b, are const and are not marked; only the destination joint counts as
  // driven. The percent is passed by value and so is fixed for this command.
  commands_.push_back(std::make_unique<TwistConstraintNode>(destination.value, a.value, b.value, percent));
  markDriven(destination.index, true, true);
}

void RigGraphRetargeter::addChannelMathExpressionConstraint(IndexedValueRef<float> output,
                                                            std::map<std::string, ValueRef<const float>> inputs,
                                                            math::expressions::Expression expression) {
  // Moves the whole output reference, the input map and the expression into the command. The
  // output is a single float and not a joint transform, so no joint is marked as driven here or in
  // the two channel curve operations below.
  commands_.push_back(
      std::make_unique<ChannelMathExpressionConstraint>(std::move(output), std::move(inputs), std::move(expression)));
}

void RigGraphRetargeter::addChannelCurveConstraint(IndexedValueRef<float> output, IndexedValueRef<const float> input,
                                                   const std::vector<float>& samples) {
  // The samples are taken by const reference and not moved, so the caller's vector is left as it
  // was.
  commands_.push_back(std::make_unique<ChannelCurveAccumulate>(std::move(output), std::move(input), samples));
}

void RigGraphRetargeter::addChannelCurveLinearConstraint(IndexedValueRef<float> output,
                                                         IndexedValueRef<const float> input, float multiplier) {
  // Takes one multiplier where the sampled curve above takes a list of values.
  commands_.push_back(std::make_unique<ChannelCurveLinearAccumulate>(std::move(output), std::move(input), multiplier));
}

void RigGraphRetargeter::addTransformCurveConstraint(IndexedValueRef<math::Transform> output,
                                                     IndexedValueRef<const float> input,
                                                     const std::vector<math::Transform>& samples) {
  // The index is copied out first, because output is moved into the command on the next line and
  // should not be read after that.
  const std::int32_t joint = output.index;
  commands_.push_back(makeTransformCurveConstraint(std::move(output), std::move(input), samples));
  // The curve writes whole transforms, so position and rotation are both marked, unlike the float
  // curves, which mark nothing.
  markDriven(joint, true, true);
}

}  // namespace runtime_rig

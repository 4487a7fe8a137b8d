#pragma once

#include <array>
#include <string>
#include <type_traits>

#include "behavior/node_type.h"
#include "behavior/value_types.h"
#include "rig/nodes/rig_node_support.h"

// The four ports over one transform ("transform", "rot", "pos", "scale") that the joint
// and transform-variable node types share.
namespace runtime_rig::nodes {

// A reference to the rotation, translation or scale inside the referenced transform,
// read-only when the transform is, carrying its holder.
template <typename Transform, typename Part>
ValueRef<std::conditional_t<std::is_const_v<Transform>, const Part, Part>> partOf(
    const IndexedValueRef<Transform>& reference, Part math::Transform::*member) {
  ValueRef<std::conditional_t<std::is_const_v<Transform>, const Part, Part>> part;
  part.value = &(reference.value->*member);
  part.dependency = reference.dependency;
  return part;
}
template <typename Transform>
auto rotationOf(const IndexedValueRef<Transform>& reference) {
  return partOf(reference, &math::Transform::rotation);
}
template <typename Transform>
auto translationOf(const IndexedValueRef<Transform>& reference) {
  return partOf(reference, &math::Transform::translation);
}
template <typename Transform>
auto scaleOf(const IndexedValueRef<Transform>& reference) {
  return partOf(reference, &math::Transform::scale);
}

struct TransformOutputs {
  const NodeOutputLink& transform;
  const NodeOutputLink& rot;
  const NodeOutputLink& pos;
  const NodeOutputLink& scale;
};
struct TransformInputs {
  const NodeInputLink& transform;
  const NodeInputLink& rot;
  const NodeInputLink& pos;
  const NodeInputLink& scale;
};

// Declares the four outputs over the reference, the referenced values as current ones.
template <typename Transform>
void declareTransformOutputs(NodeEvalContext& context, EvalContext& rig, const IndexedValueRef<Transform>& reference,
                             const TransformOutputs& outputs) {
  const math::Transform& value = *reference.value;
  declareOutput(context, rig, outputs.transform, reference, value);
  declareOutput(context, rig, outputs.rot, rotationOf(reference), avatar::behavior::Quat(value.rotation));
  declareOutput(context, rig, outputs.pos, translationOf(reference), avatar::behavior::Vec4f(value.translation));
  declareOutput(context, rig, outputs.scale, scaleOf(reference), avatar::behavior::Vec4f(value.scale));
}

// Reads the four inputs into the referenced transform; with offer on, each read offers
// the reference to its part, so an upstream constraint writes there.
void readTransformInputs(NodeEvalContext& context, EvalContext& rig, const IndexedValueRef<math::Transform>& reference,
                         const TransformInputs& inputs, bool offered);

// The four ports, named as given, at the members' offsets.
template <typename Port>
void addTransformPorts(std::vector<Port>& ports, const std::array<const char*, 4>& names,
                       const std::array<std::int32_t, 4>& offsets) {
  using avatar::behavior::dataTypeOf;
  ports.emplace_back(names[0], dataTypeOf<math::Transform>, offsets[0]);
  ports.emplace_back(names[1], dataTypeOf<avatar::behavior::Quat>, offsets[1]);
  ports.emplace_back(names[2], dataTypeOf<avatar::behavior::Vec4f>, offsets[2]);
  ports.emplace_back(names[3], dataTypeOf<avatar::behavior::Vec4f>, offsets[3]);
}

// The "transform", "rot", "pos" and "scale" inputs and outputs of a class whose
// members are transformIn … scaleIn and transformOut … scaleOut.
template <typename Node>
void addTransformInputsAndOutputs(avatar::behavior::NodeTypeMembers& members) {
  addTransformPorts(members.inputs, {"transform", "rot", "pos", "scale"},
                    {KYX_NODE_MEMBER_OFFSET(Node, transformIn), KYX_NODE_MEMBER_OFFSET(Node, rotIn),
                     KYX_NODE_MEMBER_OFFSET(Node, posIn), KYX_NODE_MEMBER_OFFSET(Node, scaleIn)});
  addTransformPorts(members.outputs, {"transform", "rot", "pos", "scale"},
                    {KYX_NODE_MEMBER_OFFSET(Node, transformOut), KYX_NODE_MEMBER_OFFSET(Node, rotOut),
                     KYX_NODE_MEMBER_OFFSET(Node, posOut), KYX_NODE_MEMBER_OFFSET(Node, scaleOut)});
}

}  // namespace runtime_rig::nodes

/*
 * Pulls a transform's four input ports into the transform behind one reference. Each read can
 * offer upstream nodes a reference to the very part it fills.
 */
#include "rig/nodes/rig_transform_ports.h"

namespace runtime_rig::nodes {
namespace {

// Reads one part through a value of the port's type, kept only when one was delivered.
template <typename Port, typename Part, typename Ref>
void readPart(NodeEvalContext& context, EvalContext& rig, const NodeInputLink& input, Part& part,
              const Ref& reference, bool offered) {
  // Seeded with the current part and copied back on success, so an undelivered input leaves the
  // part unchanged.
  Port value(part);
  if (readInput(context, rig, input, &value, offered ? offer(reference) : compiler::Node::DataFunc{})) part = value;
}

}  // namespace

void readTransformInputs(NodeEvalContext& context, EvalContext& rig, const IndexedValueRef<math::Transform>& reference,
                         const TransformInputs& inputs, bool offered) {
  math::Transform& value = *reference.value;
  // The whole transform is read first so the parts can override it: with transform and pos both
  // delivered, translation comes from pos.
  readInput(context, rig, inputs.transform, &value, offered ? offer(reference) : compiler::Node::DataFunc{});
  readPart<avatar::behavior::Quat>(context, rig, inputs.rot, value.rotation, rotationOf(reference), offered);
  readPart<avatar::behavior::Vec4f>(context, rig, inputs.pos, value.translation, translationOf(reference), offered);
  readPart<avatar::behavior::Vec4f>(context, rig, inputs.scale, value.scale, scaleOf(reference), offered);
}

}  // namespace runtime_rig::nodes

/*
 * Passes a value through until it is told to hold, then repeats the value sampled at that moment.
 * The latch lives in the node's graph state, and the template is registered for five value types.
 */
#include "behavior/nodes/experimental/sample_and_hold_node.h"

#include "behavior/data_type.h"
#include "behavior/value_types.h"
#include "behavior/nodes/experimental/experimental_node_types.h"
#include "behavior/nodes/experimental/node_state.h"

namespace avatar::behavior {
namespace {

using nodes::evaluateAs;
using nodes::registerNodeClass;

// The evaluation flag of a state machine's state that is being left.
constexpr std::uint8_t kLeavingState = 2;

// What is latched when "inputValue" yields nothing.
template <typename T>
T unlatchedValue() {
  return T{};
}
// For a transform the fallback has zero translation and zero scale; the rotation keeps its
// default.
template <>
math::Transform unlatchedValue<math::Transform>() {
  math::Transform transform;
  transform.translation = glm::vec4(0.0f);
  transform.scale = glm::vec4(0.0f);
  return transform;
}

template <typename T>
bool evaluateSampleAndHold(NodeEvalContext& context, const SampleAndHoldNode<T>& node) {
  auto* state = experimental::stateIfAny(context, node);
  if (state == nullptr) return false;
  // This comes before hold is read, so a state being left follows its input and its latch stays
  // untouched.
  if ((*context.evaluationFlags() & kLeavingState) != 0) {
    context.evaluateInput(node.outputValue, node.inputValue);
    return true;
  }
  bool hold = false;
  context.getInputValue(node.hold, &hold);
  if (!hold) {
    // Dropping the latch makes the next hold take a new sample.
    state->hasValue = false;
    context.evaluateInput(node.outputValue, node.inputValue);
    return true;
  }
  // Only the first held evaluation reads the input. The latch counts as filled even if the input
  // yields nothing, so the fallback then stays until hold is released.
  if (!state->hasValue) {
    T value = unlatchedValue<T>();
    context.getInputValue(node.inputValue, &value);
    state->heldValue = value;
    state->hasValue = true;
  }
  context.setOutputValue(node.outputValue, state->heldValue);
  return true;
}

}  // namespace

template <typename T>
void registerSampleAndHoldNodeType(std::string_view name) {
  using Node = SampleAndHoldNode<T>;
  NodeTypeMembers members;
  members.name = std::string(name);
  members.inputs.emplace_back("inputValue", dataTypeOf<T>, KYX_NODE_MEMBER_OFFSET(Node, inputValue));
  members.inputs.emplace_back("hold", dataTypeOf<bool>, KYX_NODE_MEMBER_OFFSET(Node, hold));
  members.outputs.emplace_back("outputValue", dataTypeOf<T>, KYX_NODE_MEMBER_OFFSET(Node, outputValue));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateSampleAndHold<T>>);
}

// The template is defined in this source file, so other files can link only to the types
// instantiated here.
template void registerSampleAndHoldNodeType<float>(std::string_view name);
template void registerSampleAndHoldNodeType<Vec2f>(std::string_view name);
template void registerSampleAndHoldNodeType<Vec3f>(std::string_view name);
template void registerSampleAndHoldNodeType<Quat>(std::string_view name);
template void registerSampleAndHoldNodeType<math::Transform>(std::string_view name);

}  // namespace avatar::behavior

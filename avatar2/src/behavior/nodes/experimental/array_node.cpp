/*
 * Evaluates and registers the node that gathers linkable elements into one array. The state of a
 * graph instance owns the buffer, sized from the node's element count by initState and again on an
 * asset refresh. Evaluation fills the buffer in element order and puts out a span over it, so no
 * array is allocated per evaluation.
 */
#include "behavior/nodes/experimental/array_node.h"

#include "behavior/data_type.h"
#include "behavior/port_arrays.h"
#include "behavior/nodes/experimental/experimental_node_types.h"
#include "behavior/nodes/experimental/node_state.h"

namespace avatar::behavior {
namespace {

using nodes::evaluateAs;
using nodes::registerNodeClass;

// The span must be made again after each resize, since a resize may move the vector's storage and
// leave the old span dangling.
template <typename T>
void sizeBuffer(typename ArrayNode<T>::State& state, std::size_t count) {
  state.values.resize(count);
  state.span = std::span<T>(state.values.data(), state.values.size());
}

template <typename T>
bool evaluateArray(NodeEvalContext& context, const ArrayNode<T>& node) {
  auto* state = experimental::stateIfAny(context, node);
  if (state == nullptr) return false;
  // The smaller count keeps both the element list and the buffer within bounds.
  const std::size_t count = std::min(node.inputs.size(), state->span.size());
  for (std::size_t i = 0; i < count; ++i) {
    const typename ArrayNode<T>::Element& element = node.inputs[i];
    T value = element.defaultValue;
    // The default is assigned again after a failed read, so nothing such a read left in value
    // reaches the array.
    if (!element.input.isLinked() || !context.getInputValue(element.input, &value)) value = element.defaultValue;
    state->span[i] = value;
  }
  // Readers get a view, not a copy: the next evaluation overwrites the values they see.
  context.setOutputValue(node.output, state->span);
  return true;
}

}  // namespace

template <typename T>
void ArrayNode<T>::initState(State& state, DataflowGraph& graph, const ArrayNode& node) {
  const std::size_t count = node.inputs.size();
  sizeBuffer<T>(state, count);
  Behavior* behavior = graph.behavior();
  if (behavior == nullptr) return;
  // The callback keeps this raw address, so the state must stay where it is for as long as the
  // listener can be called.
  State* self = &state;
  state.listener = behavior->addRefreshAnimAssetsListener(
      [self, count](const ::events::EventId&, const Behavior::ResolverPayload&) {
        sizeBuffer<T>(*self, count);
        return true;
      });
}

template <typename T>
void registerArrayNodeType(std::string_view name) {
  using Node = ArrayNode<T>;
  using Element = typename Node::Element;
  NodeTypeMembers members;
  members.name = std::string(name);
  members.outputs.emplace_back("output", dataTypeOf<std::span<T>>, KYX_NODE_MEMBER_OFFSET(Node, output));
  NodeTypeProperty inputs;
  inputs.name = "inputs";
  inputs.valueSize = sizeof(Element);
  inputs.array = vectorArrayAccess<Element>(KYX_NODE_MEMBER_OFFSET(Node, inputs));
  // These offsets count from the start of an Element, not of the node; the array access above
  // finds the element.
  inputs.inputs.emplace_back("input", dataTypeOf<T>, static_cast<std::int32_t>(offsetof(Element, input)));
  inputs.properties.emplace_back("defaultValue", dataTypeOf<T>,
                                 static_cast<std::int32_t>(offsetof(Element, defaultValue)));
  members.properties.push_back(std::move(inputs));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateArray<T>>);
}

template class ArrayNode<float>;
template void registerArrayNodeType<float>(std::string_view name);

}  // namespace avatar::behavior

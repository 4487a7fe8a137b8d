#pragma once

#include <concepts>
#include <cstdint>
#include <new>
#include <typeinfo>
#include <utility>

#include "behavior/dataflow_graph.h"
#include "behavior/float_node.h"
#include "behavior/node_eval_context.h"
#include "behavior/node_instance.h"
#include "behavior/node_type.h"
#include "behavior/node_type_registry.h"

// The part of a node type's descriptor that follows from its class: creation,
// destruction, sizes and, for a class with a State, the per-graph state.
namespace avatar::behavior::nodes {

template <typename Node>
concept HasState = std::derived_from<Node, NodeInstanceStateful> && requires { typename Node::State; };

// A stateful class may give `static void initState(State&, DataflowGraph&, const Node&)`,
// run right after the state is default-constructed.
template <typename Node>
concept InitialisesState = HasState<Node> && requires(typename Node::State& state, DataflowGraph& graph,
                                                      const Node& node) { Node::initState(state, graph, node); };

template <typename Node>
void setNodeClass(NodeType& type) {
  type.instanceSize = sizeof(Node);
  type.instanceAlignment = alignof(Node);
  type.create = []() -> NodeInstance* { return new Node(); };
  type.destroy = [](NodeInstance* node) { delete node; };
  if constexpr (HasState<Node>) {
    using State = typename Node::State;
    type.stateSize = sizeof(State);
    type.stateAlignment = alignof(State);
    type.stateOffsetMember = KYX_NODE_MEMBER_OFFSET(Node, stateOffsetValue);
    type.constructState = [](void* memory, DataflowGraph* graph, NodeInstance* node) {
      auto* state = new (memory) State();
      if constexpr (InitialisesState<Node>) Node::initState(*state, *graph, static_cast<const Node&>(*node));
    };
    type.destroyState = [](void* memory) { static_cast<State*>(memory)->~State(); };
  }
}

// A class that declares its own onPropertiesParsed instead of the base's.
template <typename Node>
concept HandlesParsedProperties =
    !std::same_as<decltype(&Node::onPropertiesParsed), decltype(&NodeInstance::onPropertiesParsed)>;

// Registers the descriptor made for the class; the post-property hook is the class's own
// onPropertiesParsed, when it has one.
template <typename Node>
const NodeType* registerClassType(NodeType& type) {
  if constexpr (HandlesParsedProperties<Node>) {
    type.afterPropertiesParsed = [](NodeInstance* node, BehaviorDefBuilder& builder) {
      return static_cast<Node*>(node)->onPropertiesParsed(builder);
    };
  }
  return registerNodeType(type, typeid(Node));
}

// Builds the descriptor from the shared members and the class, and registers it.
template <typename Node>
const NodeType* registerNodeClass(NodeTypeMembers members, NodeType::Evaluate evaluate) {
  NodeType type;
  type = std::move(members);
  setNodeClass<Node>(type);
  type.evaluate = evaluate;
  return registerClassType<Node>(type);
}

// The same for a float node given as the typed evaluation of its output (float_node.h).
template <typename Node, auto output, auto typed>
const NodeType* registerFloatNodeClass(NodeTypeMembers members, std::int32_t outputOffset) {
  NodeType type;
  type = std::move(members);
  setNodeClass<Node>(type);
  setFloatEvaluation<Node, output, typed>(type, outputOffset);
  return registerClassType<Node>(type);
}

// The node's state in the graph being evaluated.
template <typename Node>
typename Node::State& stateOf(NodeEvalContext& context, const Node& node) {
  return *std::launder(
      reinterpret_cast<typename Node::State*>(context.graphStateMemory().data() + node.stateOffsetValue));
}

// An evaluate function over the node's own class.
template <typename Node, bool (*evaluate)(NodeEvalContext&, const Node&)>
bool evaluateAs(NodeEvalContext* context, NodeInstance* node) {
  return evaluate(*context, static_cast<const Node&>(*node));
}

}  // namespace avatar::behavior::nodes

#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "behavior/node_instance.h"

namespace avatar::behavior {

class Behavior;
class DataflowGraph;
class NodeEvalContext;

// Where one graph input of one graph instance takes its value from.
struct GraphInputState {
  DataflowGraph* graph = nullptr;
  std::shared_ptr<Behavior> linkedBehavior;  // whose main-graph output feeds the input
  DataflowGraph* linkedGraph = nullptr;      // a graph instance whose output feeds it
  std::int32_t linkedOutputIndex = -1;
  NodeInputLink linkedSource;                // the linked graph output's link, as its definition resolved it
  const DataType* dataType = nullptr;
  std::function<bool(NodeEvalContext* context, const NodeOutputLink& output)> valueProvider;
};

// The node of type "graphInput" that stands for one graph input.
class GraphInputNode : public NodeInstanceStateful {
 public:
  using State = GraphInputState;

  // Links the state to output outputIndex of the behaviour's main graph.
  static bool linkTo(State& state, std::shared_ptr<Behavior> behavior, std::int32_t outputIndex);
  // Drops the link (lowering the linked output's count); always true.
  static bool unlink(State& state);

  NodeOutputLink output;
  std::int32_t graphInputIndex = -1;
};

// The registered "graphInput" type (null before registration).
const NodeType* graphInputNodeType();
// Registers "graphInput".
void registerGraphIoNodeTypes();
// Registers the built-in node-type families in their fixed order.
void registerBuiltinNodeTypes();

}  // namespace avatar::behavior

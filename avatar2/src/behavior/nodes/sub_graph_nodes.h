#pragma once

#include <memory>
#include <vector>

#include "behavior/node_instance.h"
#include "behavior/value_types.h"

namespace avatar::behavior {

class BehaviorDefBuilder;
class DataflowGraph;

// Runs a named sub-graph of the behaviour, one instance per enclosing graph instance:
// "inputs" feed its graph inputs, its graph outputs appear on "outputs".
class alignas(8) SubGraphNode : public NodeInstanceStateful {
 public:
  using State = std::shared_ptr<DataflowGraph>;
  // Gives the ports the count and types of the named graph's inputs and outputs.
  bool onPropertiesParsed(BehaviorDefBuilder& builder);
  static void instantiate(State& state, DataflowGraph& graph, const SubGraphNode& node);
  static void initState(State& state, DataflowGraph& graph, const SubGraphNode& node) {
    instantiate(state, graph, node);
  }

  SubGraphDefIndex graph;
  std::vector<NodeInputLink> inputs;
  std::vector<NodeOutputLink> outputs;
};

// Runs the graph instance it is handed on "inputGraph" with its own ports.
class alignas(8) SubGraphEvaluatorNode : public NodeInstance {
 public:
  NodeInputLink inputGraph;
  std::vector<NodeInputLink> inputs;
  std::vector<NodeOutputLink> outputs;
};

}  // namespace avatar::behavior

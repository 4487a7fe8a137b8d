#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "behavior/dataflow_graph_def_builder.h"
#include "behavior/i_dataflow_graph_def_builder.h"
#include "behavior/string_ids.h"

namespace avatar::behavior {

class StateMachineNode;
namespace intermediate {
class StateMachineDef;
}

struct BehaviorStateDefBuilder {
  StringTable::Id name = 0;
  StringTable::Id graphName = 0;
};

struct BehaviorTransitionDefBuilder {
  StringTable::Id from = 0;
  StringTable::Id to = 0;
  std::string event;
  std::string payloadType;  // carried from the file; building does not use it
  float blendTimeSec = 0.0f;
};

// Builds a state-machine graph: a wrapper dataflow graph around one "stateMachine" node
// whose two state graphs run in sub-graph evaluators and are blended output by output,
// and the machine definition (states, transitions, starting state) the node holds.
class BehaviorStateMachineDefBuilder : public IDataflowGraphDefBuilder {
 public:
  BehaviorStateMachineDefBuilder(StringTable::Id name, const GraphTypeDef* graphType);

  StringTable::Id name() const override { return graphBuilder_.name(); }
  bool isMain() const override { return graphBuilder_.isMain(); }
  int graphKind() const override { return 2; }
  void addGraphInput(std::string_view name, const DataType* type, std::string_view defaultLink) override {
    graphBuilder_.addGraphInput(name, type, defaultLink);
  }
  void addGraphOutput(std::string_view name, const DataType* type) override {
    graphBuilder_.addGraphOutput(name, type);
  }
  std::span<const GraphInput> graphInputs() const override { return graphBuilder_.graphInputs(); }
  std::span<const GraphOutput> graphOutputs() const override { return graphBuilder_.graphOutputs(); }
  // Builds the states' graphs, the machine, and the wrapper graph holding it.
  std::shared_ptr<DataflowGraphDef> build(BehaviorDefBuilder& behaviorBuilder) override;

  void setStartingState(StringTable::Id name) { startingState_ = name; }
  // Wires the wrapper graph from the graph inputs and outputs declared so far.
  void buildWrapperGraph();
  // False for null and for a name already held (the first stays).
  bool addState(std::shared_ptr<BehaviorStateDefBuilder> state);
  bool addTransition(std::shared_ptr<BehaviorTransitionDefBuilder> transition);
  // Takes the parsed machine's starting state, states and transitions.
  void fillStateMachine(const intermediate::StateMachineDef& machine);

  const DataflowGraphDefBuilder& graphBuilder() const { return graphBuilder_; }

 private:
  void wireSubGraph(NodeInstance* subGraph, std::span<NodeInstance* const> clones, bool firstSubGraph);

  DataflowGraphDefBuilder graphBuilder_;
  StringTable::Id startingState_ = 0;
  std::shared_ptr<StateMachineNode> stateMachineNode_;
  std::shared_ptr<NodeInstance> firstSubGraph_;
  std::shared_ptr<NodeInstance> secondSubGraph_;
  std::vector<std::shared_ptr<NodeInstance>> blendNodes_;
  std::unordered_map<StringTable::Id, std::shared_ptr<BehaviorStateDefBuilder>, IdHash> states_;
  std::vector<std::shared_ptr<BehaviorTransitionDefBuilder>> transitions_;
};

}  // namespace avatar::behavior

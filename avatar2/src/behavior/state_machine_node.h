#pragma once

#include <memory>

#include "behavior/behavior_state_machine.h"
#include "behavior/node_instance.h"

namespace avatar::behavior {

class NodeEvalContext;

// The node of type "stateMachine": it runs one instance of its machine per graph
// instance and hands out the graph of the current state, the graph of the state being
// blended to and the blend weight of the latter.
class StateMachineNode : public NodeInstanceStateful {
 public:
  using State = std::shared_ptr<BehaviorStateMachineInstance>;

  static bool evaluate(NodeEvalContext* context, NodeInstance* node);
  static NodeInstance* create();
  static void destroy(NodeInstance* node);
  static void constructState(void* state, DataflowGraph* graph, NodeInstance* node);
  static void destroyState(void* state);

  NodeOutputLink outputFirstState;
  NodeOutputLink outputSecondState;
  NodeOutputLink outputAlpha;
  std::shared_ptr<const BehaviorStateMachine> stateMachineImpl;
};

// The graph type "animGraph": no inputs, one "pose" output.
void registerAnimGraphType();
// "behaviorStateMachine": a shared machine definition, equal only to itself.
void registerBehaviorStateMachineDataType();
void registerStateMachineNodeType();

}  // namespace avatar::behavior

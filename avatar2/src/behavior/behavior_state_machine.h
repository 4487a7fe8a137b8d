#pragma once

#include <memory>

#include "behavior/dataflow_graph.h"
#include "behavior/dataflow_graph_def.h"
#include "core/state_machine_instance.h"

namespace avatar::behavior {

class Behavior;

// What one state of a running behaviour machine holds: the definition of the state's
// graph, its share of the blend and, once evaluated, its graph instance.
class BehaviorStateStrategy {
 public:
  using Definition = std::shared_ptr<const DataflowGraphDef>;

  explicit BehaviorStateStrategy(const Definition& graphDef) : graphDef_(graphDef) {}

  void enter(statemachine::IStateMachineInstance&, const ::events::Event*) {}
  void update(statemachine::IStateMachineInstance&, float, float weight) { weight_ = weight; }
  // A state that is left drops its graph instance.
  void exit(statemachine::IStateMachineInstance&, const ::events::Event*) { graph_.reset(); }
  // After a transition into its own state, the state goes on with a new graph instance.
  void continueAfterSelfTransition(BehaviorStateStrategy&& fresh) { reset(fresh.graphDef_); }

  void reset(const Definition& graphDef) {
    graphDef_ = graphDef;
    weight_ = 0.0f;
    graph_.reset();
  }
  // Makes the graph instance, owned by the behaviour, when there is none yet.
  const std::shared_ptr<DataflowGraph>& ensureGraph(Behavior* owner) {
    if (!graph_ && graphDef_) graph_ = std::make_shared<DataflowGraph>(graphDef_, owner);
    return graph_;
  }

  const Definition& graphDef() const { return graphDef_; }
  float weight() const { return weight_; }
  const std::shared_ptr<DataflowGraph>& graph() const { return graph_; }

 private:
  Definition graphDef_;
  float weight_ = 0.0f;
  std::shared_ptr<DataflowGraph> graph_;
};

// Behaviour transitions keep nothing at run time and always fire.
struct BehaviorTransitionStrategy {
  template <typename Transition>
  bool allows(const Transition&) const {
    return true;
  }
};

using BehaviorTransitionAlgorithm =
    statemachine::DefaultTransitionAlgorithm<BehaviorStateStrategy, BehaviorTransitionStrategy, 1>;
using BehaviorStateMachine =
    statemachine::StateMachine<BehaviorStateStrategy, BehaviorTransitionStrategy, BehaviorTransitionAlgorithm>;
using BehaviorStateMachineInstance =
    statemachine::StateMachineInstance<BehaviorStateStrategy, BehaviorTransitionStrategy, BehaviorTransitionAlgorithm>;
using BehaviorState = BehaviorStateMachine::StateType;

}  // namespace avatar::behavior

#pragma once

#include <memory>

#include "behavior/behavior.h"
#include "behavior/dataflow_graph.h"
#include "behavior/nodes/behavior_entity.h"

namespace animation {

// The entity whose behaviour component runs the graph instance's behaviour; null for a
// behaviour that no entity runs.
inline avatar::Entity* owningEntity(const avatar::behavior::DataflowGraph& graph) {
  return avatar::behavior::nodes::behaviorEntity(graph.behavior());
}

// Subscribes refresh(state, entity, resolver) to the "RefreshAnimAssets" of the graph's
// behaviour, with the entity that runs the behaviour at that time; null without a
// behaviour. The state and the graph must outlive the subscription.
template <class State, class Refresh>
std::unique_ptr<avatar::behavior::Behavior::RefreshSink> subscribeEntityRefresh(
    State& state, const avatar::behavior::DataflowGraph& graph, Refresh refresh) {
  avatar::behavior::Behavior* behavior = graph.behavior();
  if (behavior == nullptr) return nullptr;
  return behavior->addRefreshAnimAssetsListener(
      [self = &state, owner = &graph, refresh](const ::events::EventId&,
                                               const avatar::behavior::Behavior::ResolverPayload& resolver) {
        return refresh(*self, owningEntity(*owner), resolver);
      });
}

}  // namespace animation

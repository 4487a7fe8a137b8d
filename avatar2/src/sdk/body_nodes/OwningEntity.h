#pragma once

#include "behavior/Behavior.h"
#include "behavior/DataflowGraph.h"

namespace avatar {
class Entity;
}

namespace animation {

// The entity whose behaviour component runs the graph instance's behaviour; null for a
// behaviour that no entity runs.
inline avatar::Entity* owningEntity(const avatar::behavior::DataflowGraph& graph) {
  const avatar::behavior::Behavior* behavior = graph.behavior();
  return behavior != nullptr ? static_cast<avatar::Entity*>(behavior->owner()) : nullptr;
}

}  // namespace animation

#pragma once

#include <memory>

#include "behavior/behavior.h"
#include "behavior/node_eval_context.h"

namespace avatar {
class Entity;
}

namespace avatar::behavior::nodes {

// The entity a behaviour animates (its owner); null for a behaviour of no entity.
inline Entity* behaviorEntity(const Behavior* behavior) {
  return behavior != nullptr ? static_cast<Entity*>(behavior->owner()) : nullptr;
}

// The entity of the behaviour under evaluation; null when it has none.
inline Entity* evaluatedEntity(const NodeEvalContext& context) {
  return behaviorEntity(context.currentBehavior().get());
}

}  // namespace avatar::behavior::nodes

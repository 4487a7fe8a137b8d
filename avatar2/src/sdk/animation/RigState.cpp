/*
 * Reads an entity's rig resolver to tell whether its rig is resolved, or wanted but still
 * unresolved; an entity without a resolver gets false for both.
 */
#include "sdk/animation/RigState.h"

#include "rig_resolver/RigResolverComponent.h"
#include "sdk/entity/Entity.h"

namespace animation {

bool hasResolvedRig(const avatar::Entity& entity) {
  const auto* resolver = entity.getComponent<rig_resolver::RigResolverComponent>();
  return resolver != nullptr && resolver->isRigResolved();
}

bool isAwaitingRigResolution(const avatar::Entity& entity) {
  const auto* resolver = entity.getComponent<rig_resolver::RigResolverComponent>();
  return resolver != nullptr && resolver->useRuntimeRig() && !hasResolvedRig(entity);
}

}  // namespace animation

/*
 * Answers from the entity's rig resolver component how far its runtime rig has come; an entity
 * without that component counts as neither resolved nor waiting.
 */
#include "animation/service/rig_state.h"

#include "rig/resolver/rig_resolver_component.h"
#include "animation/service/entity_input.h"
#include "entities/entity.h"

namespace animation {

bool hasResolvedRig(const avatar::Entity& entity) {
  const auto* resolver = entity.getComponent<runtime_rig::resolver::RigResolverComponent>();
  return resolver != nullptr && resolver->isRigResolved();
}

bool isAwaitingRigResolution(const avatar::Entity& entity) {
  const auto* resolver = entity.getComponent<runtime_rig::resolver::RigResolverComponent>();
  // A resolver with the runtime rig switched off is not waited for, so both answers can be false.
  return resolver != nullptr && resolver->useRuntimeRig() && !hasResolvedRig(entity);
}

void refreshRuntimeRigFlag(const avatar::Entity* entity, bool& flag) {
  if (!isEntityAlive(entity) || entity->getComponent<runtime_rig::resolver::RigResolverComponent>() == nullptr) return;
  flag = hasResolvedRig(*entity);
}

}  // namespace animation

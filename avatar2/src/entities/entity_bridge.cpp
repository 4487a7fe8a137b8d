/*
 * Binds the entity system's running time to this object's lifetime and announces both ends as
 * module events.
 */
#include "entities/entity_bridge.h"

#include "core/module_events.h"

namespace entities {

Entity_facetBridge::Entity_facetBridge(const EntityModuleFacets& facets) {
  initializeEntitySystem(facets);
  avatarSystem::announceModule(avatarSystem::moduleInitializedEvent(), avatarSystem::Module::Entity);
}

Entity_facetBridge::~Entity_facetBridge() {
  // Stops the system first, so the shutdown event goes out afterwards.
  shutdownEntitySystem();
  avatarSystem::announceModule(avatarSystem::moduleShutdownEvent(), avatarSystem::Module::Entity);
}

}  // namespace entities

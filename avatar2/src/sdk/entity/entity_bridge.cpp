/*
 * Ties the entity system's initialized flag and its module announcements to the lifetime of the
 * bridge object.
 */
#include "sdk/entity/entity_bridge.h"

#include <atomic>

#include "core/module_events.h"

namespace entity {

namespace {
std::atomic<bool> entitySystemInitialized{false};
}

Entity_facetBridge::Entity_facetBridge() {
  // Set before the announcement, so a listener that asks isEntitySystemInitialized gets true.
  entitySystemInitialized = true;
  avatarSystem::announceModule(avatarSystem::moduleInitializedEvent(), avatarSystem::Module::Entity);
}

Entity_facetBridge::~Entity_facetBridge() {
  // Cleared first for the same reason: listeners to the shutdown already see false.
  entitySystemInitialized = false;
  avatarSystem::announceModule(avatarSystem::moduleShutdownEvent(), avatarSystem::Module::Entity);
}

bool isEntitySystemInitialized() { return entitySystemInitialized; }

}  // namespace entity

namespace avatar {

updateable::UpdateResult Entity::updateAll(float) { return {}; }

}  // namespace avatar

#include "sdk/entity/entity_bridge.h"

#include <atomic>

namespace entity {

namespace {
std::atomic<bool> entitySystemInitialized{false};
}

Entity_facetBridge::Entity_facetBridge() { entitySystemInitialized = true; }
Entity_facetBridge::~Entity_facetBridge() { entitySystemInitialized = false; }

bool isEntitySystemInitialized() { return entitySystemInitialized; }

}  // namespace entity

namespace avatar {

updateable::UpdateResult Entity::updateAll(float) { return {}; }

}  // namespace avatar

#include "sdk/entity/EntityModule.h"

#include <optional>
#include <stdexcept>

#include "sdk/entity/EntityEvents.h"

namespace entity {

namespace {

struct ModuleState {
  explicit ModuleState(const EntityModuleFacets& given)
      : facets(given),
        events{{"OnEntityCreated", events::kCreateEntityInfoPayload},
               {"OnEntityDestroyed", events::kDestroyEntityInfoPayload},
               {"OnDefaultAvatarLoaded", events::kAvatarLoadInfoPayload}} {}

  EntityModuleFacets facets;
  EntityModuleEvents events;
  std::shared_ptr<asset::ItemCollection> defaultModel;
};

std::optional<ModuleState>& moduleState() {
  static std::optional<ModuleState> state;
  return state;
}

ModuleState& builtState() {
  auto& state = moduleState();
  if (!state) throw std::logic_error("The entity system is not initialized");
  return *state;
}

}  // namespace

bool initializeEntitySystem(const EntityModuleFacets& facets) {
  shutdownEntitySystem();
  entityMap().reset();
  moduleState().emplace(facets);
  return true;
}

bool shutdownEntitySystem() {
  moduleState().reset();
  return true;
}

bool isEntitySystemBuilt() { return moduleState().has_value(); }

EntityMap& entityMap() {
  static EntityMap map;
  return map;
}

const EntityModuleFacets& moduleFacets() { return builtState().facets; }

EntityModuleEvents& moduleEvents() { return builtState().events; }

std::shared_ptr<asset::ItemCollection> getDefaultModel() {
  const auto& state = moduleState();
  return state ? state->defaultModel : nullptr;
}

bool isDefaultModel(const std::shared_ptr<asset::ItemCollection>& collection) {
  return collection != nullptr && collection == getDefaultModel();
}

}  // namespace entity

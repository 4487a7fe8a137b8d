/*
 * Holds the entity module's process-wide state: the facets given at start, the events it announces
 * and the default avatar model. initializeEntitySystem builds that state and shutdownEntitySystem
 * drops it. In between, onDefaultModelLoaded stores the model and announces the load, and
 * isDefaultModel compares other collections with the stored one by pointer.
 */
#include "sdk/entity/EntityModule.h"

#include <optional>
#include <stdexcept>

#include "Gltf/GltfMeshItem.h"
#include "logger/logger.h"
#include "sdk/asset/load_info.h"
#include "sdk/asset_items/ItemCollection.h"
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
  // Turns use before initialization into an exception for the facet and event accessors and the
  // load callback.
  if (!state) throw std::logic_error("The entity system is not initialized");
  return *state;
}

}  // namespace

bool initializeEntitySystem(const EntityModuleFacets& facets) {
  // A second start first drops the earlier facets, events and default model and resets the entity
  // map, so nothing carries over.
  shutdownEntitySystem();
  moduleState().emplace(facets);
  return true;
}

bool shutdownEntitySystem() {
  moduleState().reset();
  entityMap().reset();
  return true;
}

bool isEntitySystemBuilt() { return moduleState().has_value(); }

EntityMap& entityMap() {
  static EntityMap map;
  return map;
}

const EntityModuleFacets& moduleFacets() { return builtState().facets; }

EntityModuleEvents& moduleEvents() { return builtState().events; }

void onDefaultModelLoaded(std::string_view name, std::shared_ptr<asset::ItemCollection> collection,
                          const asset_loader::LoadInfo& load) {
  constexpr std::uint32_t kEveryLevelOfDetail = 31;
  ModuleState& state = builtState();
  if (collection != nullptr) {
    for (const auto& item : collection->getItemsOfType<asset::MeshItem>())
      if (auto* mesh = dynamic_cast<asset::GltfMeshItem*>(item.get())) mesh->setLodFlags(kEveryLevelOfDetail);
    // A failed load skips this, so a model stored earlier stays the default.
    state.defaultModel = std::move(collection);
  } else {
    KYX_LOG(logger::Level::Warn, "Failed to load asset: %.*s", static_cast<int>(name.size()), name.data());
  }
  // Runs after a failed load too, and after the model is stored, so getDefaultModel is already up
  // to date for subscribers.
  announce(state.events.onDefaultAvatarLoaded,
           events::AvatarLoadInfo{std::string(name),
                                  load.loadSettings,
                                  {load.fromSpecification, load.defaultModel, load.loadFlagC},
                                  load.contentType,
                                  load.cacheKey});
}

std::shared_ptr<asset::ItemCollection> getDefaultModel() {
  // Reads the optional directly, not through builtState, to give null instead of throwing while
  // the system is down.
  const auto& state = moduleState();
  return state ? state->defaultModel : nullptr;
}

bool isDefaultModel(const std::shared_ptr<asset::ItemCollection>& collection) {
  // Without the null check, a null collection would equal the null default that stands before any
  // load.
  return collection != nullptr && collection == getDefaultModel();
}

}  // namespace entity

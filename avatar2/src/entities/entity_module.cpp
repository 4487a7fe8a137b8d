#include "entities/entity_module.h"

#include <optional>
#include <stdexcept>

#include "logger/logger.h"
#include "platform/no_destructor.h"
#include "core/profiling/source_log.h"
#include "loading/load_info.h"
#include "assets/item_collection.h"
#include "entities/entity_events.h"
#include "loading/specification/manifest.h"

namespace entities {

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
  static platform::NoDestructor<std::optional<ModuleState>> state;
  return *state;
}

// Counts the module's start-ups, so that a load started by an earlier one is told apart.
std::uint64_t& startCount() {
  static std::uint64_t count = 0;
  return count;
}

ModuleState& builtState() {
  auto& state = moduleState();
  if (!state) throw std::logic_error("The entity system is not initialized");
  return *state;
}

}  // namespace

bool initializeEntitySystem(const EntityModuleFacets& facets) {
  // A copy first: the facets may be those of the state torn down here.
  const EntityModuleFacets given = facets;
  shutdownEntitySystem();
  const std::uint64_t start = ++startCount();
  moduleState().emplace(given);
  loading::LoadInfo load;
  load.defaultModel = 1;
  // Quiet: a missing default model is reported once, by its completion.
  given.manifest.loadByName(
      kDefaultModelName,
      [start](std::string_view, std::shared_ptr<asset::ItemCollection> collection, const loading::LoadInfo& loaded) {
        // A completion that outlives the module state it was started for is dropped.
        if (isEntitySystemBuilt() && startCount() == start)
          onDefaultModelLoaded(kDefaultModelName, std::move(collection), loaded);
      },
      load, true);
  return true;
}

bool shutdownEntitySystem() {
  moduleState().reset();
  entityMap().reset();
  return true;
}

bool isEntitySystemBuilt() { return moduleState().has_value(); }

EntityMap& entityMap() {
  static platform::NoDestructor<EntityMap> map;
  return *map;
}

const EntityModuleFacets& moduleFacets() { return builtState().facets; }

EntityModuleEvents& moduleEvents() { return builtState().events; }

void onDefaultModelLoaded(std::string_view name, std::shared_ptr<asset::ItemCollection> collection,
                          const loading::LoadInfo& load) {
  ModuleState& state = builtState();
  if (collection != nullptr) {
    // Its build already set every mesh to show at every level of detail, before the
    // host could read the meshes.
    state.defaultModel = std::move(collection);
  } else {
    KYX_LOG_AS(logger::Level::Warn, "EntityModule",
        "Failed to load asset: %.*s", static_cast<int>(name.size()), name.data());
  }
  announce(state.events.onDefaultAvatarLoaded,
           events::AvatarLoadInfo{std::string(name),
                                  load.loadSettings,
                                  {load.fromSpecification, load.defaultModel, load.loadFlagC},
                                  load.contentType,
                                  load.cacheKey});
}

std::shared_ptr<asset::ItemCollection> getDefaultModel() {
  const auto& state = moduleState();
  return state ? state->defaultModel : nullptr;
}

bool isDefaultModel(const std::shared_ptr<asset::ItemCollection>& collection) {
  return collection != nullptr && collection == getDefaultModel();
}

}  // namespace entities

#pragma once

#include <memory>
#include <string_view>

#include "entities/entity_map.h"
#include "core/events/event_declaration.h"

namespace asset {
class ItemCollection;
}
namespace loading {
class IAssetManager;
struct LoadInfo;
}  // namespace loading
namespace avatar::context {
class IStringIdProviding;
}
namespace avatar::controller {
class IController;
}
namespace avatar::id {
class IAvatarIdProviding;
}
namespace avatar::behavior::legacy {
class IBehavior;
}
namespace asset::specification {
class IManifest;
}
namespace avatar::render {
class IRender;
}
namespace avatar::behavior::system {
class IBehaviorSystem;
}

// The process-wide entity module, built by the entity facet bridge.
namespace entities {

struct EntityModuleFacets {
  asset::specification::IManifest& manifest;
  avatar::render::IRender& render;
  avatar::behavior::legacy::IBehavior& legacyBehavior;
  avatar::behavior::system::IBehaviorSystem& behaviorSystem;
  loading::IAssetManager& assets;
  // Node ids of the model components: interned path names and fresh ids.
  avatar::context::IStringIdProviding& stringIds;
  avatar::id::IAvatarIdProviding& ids;
  // Tells the controller models among the collections.
  avatar::controller::IController& controller;
};

struct EntityModuleEvents {
  ::events::EventDeclaration onEntityCreated;
  ::events::EventDeclaration onEntityDestroyed;
  ::events::EventDeclaration onDefaultAvatarLoaded;
};

// Sends the payload through the declaration, unless the event cannot be registered.
template <class Payload>
void announce(::events::EventDeclaration& declaration, const Payload& payload) {
  if (!declaration.ensureRegistered()) return;
  const ::events::Event event = declaration.newEvent(payload);
  if (event.isValid()) declaration.send(event);
}

// The manifest entry of the shared default model.
inline constexpr const char* kDefaultModelName = "default_model";

// Tears down a module state still built, then builds a fresh one (ids start again) and
// starts the process-wide load of the default model.
bool initializeEntitySystem(const EntityModuleFacets& facets);
// Entities still alive are left alone: shut-down destroys them first.
bool shutdownEntitySystem();
bool isEntitySystemBuilt();

// The map lives with the process, so that a lookup after shut-down finds nothing.
EntityMap& entityMap();
// Both throw std::logic_error while the module is not built.
const EntityModuleFacets& moduleFacets();
EntityModuleEvents& moduleEvents();

// The completion of the process-wide default-model load: keeps the collection, shown
// at every level of detail, and announces OnDefaultAvatarLoaded either way.
void onDefaultModelLoaded(std::string_view name, std::shared_ptr<asset::ItemCollection> collection,
                          const loading::LoadInfo& load);
// Empty until the default model has loaded.
std::shared_ptr<asset::ItemCollection> getDefaultModel();
bool isDefaultModel(const std::shared_ptr<asset::ItemCollection>& collection);

}  // namespace entities

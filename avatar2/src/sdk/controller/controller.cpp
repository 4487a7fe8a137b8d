/*
 * Records controller models as they finish loading and answers whether a given collection is one
 * of them. Both work on the same map, keyed by URI: the load callback fills it and the query
 * searches its values.
 */
#include "sdk/controller/controller.h"

#include "profiling/named_scope.h"
#include "sdk/asset_items/ItemCollection.h"
#include "sdk/controller/controller_events.h"

namespace avatar::controller {

Controller::Controller(manifest::IManifest& manifest)
    : manifest_(manifest),
      onControllersLoaded_("OnControllersLoaded", events::kPayloadType),
      onShowControllers_("OnShowControllers", events::kPayloadType),
      onHideControllers_("OnHideControllers", events::kPayloadType),
      onControllerTypeChange_("OnControllerTypeChange", events::kPayloadType) {}

Controller::~Controller() = default;

updateable::UpdateResult Controller::update(float) {
  const avatarSystem::profiling::NamedScope scope("controller::update", __FILE__, __LINE__);
  return {};
}

// Compares addresses, not contents, and walks the whole map because the collection's URI is not
// known here.
bool Controller::isControllerCollection(const asset::ItemCollection& collection) const {
  for (const auto& [uri, loaded] : loadedModels_)
    if (loaded.get() == &collection) return true;
  return false;
}

void Controller::onAssetLoaded(std::string_view uri, const std::shared_ptr<asset::ItemCollection>& collection) {
  // A null collection is ignored, so an earlier model under that URI stays; a non-null one
  // replaces it.
  if (collection) loadedModels_[std::string(uri)] = collection;
}

}  // namespace avatar::controller

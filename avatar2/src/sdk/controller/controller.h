/*
 * Declares the state that the controller components share, behind a small interface that only
 * tells controller collections apart. Models arrive through the load callback and are kept by URI;
 * further maps hold URIs, names, models and node lists under integer keys. The accessors hand out
 * these maps by mutable reference and take no lock, so users change the shared state directly and
 * have to stay on one thread.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/facet.h"
#include "core/updateable.h"
#include "sdk/events/event_declaration.h"

namespace asset {
class ItemCollection;
}
namespace avatar::manifest {
class IManifest;
}

namespace avatar::controller {

class ControllerComponent;

class IController {
 public:
  virtual ~IController() = default;
  // True only for the very object that was loaded, not for another collection with equal content.
  virtual bool isControllerCollection(const asset::ItemCollection& collection) const = 0;
};

// What the controller components share: each controller type's model, loaded once
// and kept, the nodes of each half of a prepared model, and the controller events.
class Controller final : public IController, public Facet<IController>, public updateable::IUpdateable {
 public:
  // The left (0) and right (1) node lists of one type's model.
  using SideNodes = std::array<std::vector<std::int32_t>, 2>;

  // Keeps a reference to the manifest, which must outlive the controller.
  explicit Controller(manifest::IManifest& manifest);
  ~Controller() override;

  updateable::UpdateResult update(float frameTime) override;
  bool isControllerCollection(const asset::ItemCollection& collection) const override;
  // The load callback of controller models; must run on the main thread.
  void onAssetLoaded(std::string_view uri, const std::shared_ptr<asset::ItemCollection>& collection);

  manifest::IManifest& manifest() const { return manifest_; }
  // In this map and the ones below, operator[] inserts an empty entry for an unknown key; use find
  // to test for presence.
  std::unordered_map<std::int32_t, std::string>& assetUris() { return assetUris_; }
  std::unordered_map<std::int32_t, std::string>& assetNames() { return assetNames_; }
  std::unordered_map<std::string, std::shared_ptr<asset::ItemCollection>>& loadedModels() { return loadedModels_; }
  std::unordered_map<std::int32_t, std::shared_ptr<asset::ItemCollection>>& modelsByType() { return modelsByType_; }
  // The inner index is the side: for a type t that is present, sideNodes().at(t)[1] is the right
  // half's node list.
  std::unordered_map<std::int32_t, SideNodes>& sideNodes() { return sideNodes_; }
  ::events::EventDeclaration& onControllersLoaded() { return onControllersLoaded_; }
  ::events::EventDeclaration& onShowControllers() { return onShowControllers_; }
  ::events::EventDeclaration& onHideControllers() { return onHideControllers_; }
  ::events::EventDeclaration& onControllerTypeChange() { return onControllerTypeChange_; }

 private:
  // Plain pointers that do not own the components, so an entry must not be used after its
  // component is destroyed.
  std::unordered_set<ControllerComponent*> components_;
  manifest::IManifest& manifest_;
  std::unordered_map<std::int32_t, std::string> assetUris_;
  std::unordered_map<std::int32_t, std::string> assetNames_;
  // Shared ownership keeps each model alive while it is listed, even when no one else holds it.
  std::unordered_map<std::string, std::shared_ptr<asset::ItemCollection>> loadedModels_;
  std::unordered_map<std::int32_t, std::shared_ptr<asset::ItemCollection>> modelsByType_;
  std::unordered_map<std::int32_t, SideNodes> sideNodes_;
  ::events::EventDeclaration onControllersLoaded_;
  ::events::EventDeclaration onShowControllers_;
  ::events::EventDeclaration onHideControllers_;
  ::events::EventDeclaration onControllerTypeChange_;
};

}  // namespace avatar::controller

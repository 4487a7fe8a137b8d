#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/facet.h"
#include "entities/component_controller.h"
#include "entities/controller/controller_component.h"
#include "core/updateable.h"
#include "core/events/event_declaration.h"

namespace asset {
class ItemCollection;
}
namespace entities {
class ModelEntry;
}
namespace asset::specification {
class IManifest;
}

namespace avatar::controller {

class IController {
 public:
  virtual ~IController() = default;
  virtual bool isControllerCollection(const ::asset::ItemCollection& collection) const = 0;
};

// What the controller components share: each controller type's model, loaded once
// and kept, the nodes of each half of a prepared model, and the controller events.
class Controller final : public IController, public Facet<IController>, public updateable::IUpdateable {
 public:
  // The left (0) and right (1) node lists of one type's model.
  using SideNodes = std::array<std::vector<std::int32_t>, 2>;

  explicit Controller(::asset::specification::IManifest& manifest);
  ~Controller() override;

  updateable::UpdateResult update(float frameTime) override;
  bool isControllerCollection(const ::asset::ItemCollection& collection) const override;
  // The load callback of controller models; must run on the main thread.
  void onAssetLoaded(std::string_view uri, const std::shared_ptr<::asset::ItemCollection>& collection);
  // Renames the roots of the model's two halves after the manifest's destination
  // nodes, records the nodes of each half and announces the model.
  void prepareControllerModel(Entity& entity, const std::string& assetName, std::int32_t type,
                              const ::asset::ItemCollection& collection, entities::ModelEntry& model);

  // What the controller models need of the asset manifest.
  bool manifestLoaded() const;
  std::string manifestValue(std::string_view assetName, std::string_view key) const;
  std::string modelUri(std::string_view assetName) const;
  void loadModel(std::string_view assetName);

  const std::unordered_set<ControllerComponent*>& components() const { return components_.components(); }

  ::asset::specification::IManifest& manifest() const { return manifest_; }
  std::unordered_map<std::int32_t, std::string>& assetUris() { return assetUris_; }
  std::unordered_map<std::int32_t, std::string>& assetNames() { return assetNames_; }
  std::unordered_map<std::string, std::shared_ptr<::asset::ItemCollection>>& loadedModels() { return loadedModels_; }
  std::unordered_map<std::int32_t, std::shared_ptr<::asset::ItemCollection>>& modelsByType() { return modelsByType_; }
  std::unordered_map<std::int32_t, SideNodes>& sideNodes() { return sideNodes_; }
  ::events::EventDeclaration& onControllersLoaded() { return onControllersLoaded_; }
  ::events::EventDeclaration& onShowControllers() { return onShowControllers_; }
  ::events::EventDeclaration& onHideControllers() { return onHideControllers_; }
  ::events::EventDeclaration& onControllerTypeChange() { return onControllerTypeChange_; }

 private:
  component::ComponentController<ControllerComponent> components_;
  ::asset::specification::IManifest& manifest_;
  std::unordered_map<std::int32_t, std::string> assetUris_;
  std::unordered_map<std::int32_t, std::string> assetNames_;
  std::unordered_map<std::string, std::shared_ptr<::asset::ItemCollection>> loadedModels_;
  std::unordered_map<std::int32_t, std::shared_ptr<::asset::ItemCollection>> modelsByType_;
  std::unordered_map<std::int32_t, SideNodes> sideNodes_;
  ::events::EventDeclaration onControllersLoaded_;
  ::events::EventDeclaration onShowControllers_;
  ::events::EventDeclaration onHideControllers_;
  ::events::EventDeclaration onControllerTypeChange_;
};

}  // namespace avatar::controller

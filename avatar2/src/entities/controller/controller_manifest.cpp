#include <string>

#include "loading/load_info.h"
#include "entities/controller/controller.h"
#include "loading/specification/manifest.h"

// The asset manifest as the controller models see it.
namespace avatar::controller {

bool Controller::manifestLoaded() const { return manifest_.isReady(); }

std::string Controller::manifestValue(std::string_view assetName, std::string_view key) const {
  return manifest_.assetValue(assetName, key);
}

std::string Controller::modelUri(std::string_view assetName) const { return manifest_.assetUri(assetName); }

// A load for no entity, with the default load settings; an unknown name is logged
// by the manifest, which then loads nothing.
void Controller::loadModel(std::string_view assetName) {
  manifest_.loadByName(
      assetName,
      [this](std::string_view uri, std::shared_ptr<asset::ItemCollection> collection, const loading::LoadInfo&) {
        onAssetLoaded(uri, collection);
      },
      loading::LoadInfo{}, false);
}

}  // namespace avatar::controller

#pragma once

#include "core/facet.h"
#include "core/updateable.h"

namespace avatar::http_request {
class IManager;
}

namespace asset {

class IAssetManager {
 public:
  virtual ~IAssetManager() = default;
};

// Holds the loaded asset items; runs the asset loader while it exists.
class AssetManager final : public IAssetManager,
                           public avatar::Facet<IAssetManager>,
                           public avatar::updateable::IUpdateable {
 public:
  explicit AssetManager(avatar::http_request::IManager& http);
  ~AssetManager() override;
  avatar::updateable::UpdateResult update(float frameTime) override;
};

}  // namespace asset

#pragma once

#include <cstdint>

#include "core/facet.h"
#include "core/updateable.h"

namespace asset {
class IAssetManager;
}
namespace avatar::manifest {
class IManifest;
}
namespace avatar::runtime_rig {
class IRtRigFacet;
}

namespace animation {

class IAnimation {
 public:
  virtual ~IAnimation() = default;
  // Default animation packages still loading; 0 when none was started.
  virtual std::uint32_t outstandingDefaultPackages() const = 0;
};

// Evaluates every entity's behaviour graphs, layers and runtime rig once per frame.
class Animation final : public IAnimation,
                        public avatar::Facet<IAnimation>,
                        public avatar::updateable::IUpdateable {
 public:
  Animation(avatar::runtime_rig::IRtRigFacet& rig, avatar::manifest::IManifest& manifest,
            asset::IAssetManager& assets)
      : rig_(rig), manifest_(manifest), assets_(assets) {}

  avatar::updateable::UpdateResult update(float frameTime) override;
  std::uint32_t outstandingDefaultPackages() const override { return 0; }

 private:
  avatar::runtime_rig::IRtRigFacet& rig_;
  avatar::manifest::IManifest& manifest_;
  asset::IAssetManager& assets_;
};

}  // namespace animation

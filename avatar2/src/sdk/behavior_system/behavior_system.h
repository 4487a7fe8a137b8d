#pragma once

#include "core/facet.h"

namespace asset {
class IAssetManager;
}

namespace behavior_system {

class IBehaviorSystem {
 public:
  virtual ~IBehaviorSystem() = default;
  virtual bool isEnabled() const = 0;
};

// Attaches behaviours to entities; on only when the host asked for it at start-up.
class BehaviorSystem final : public IBehaviorSystem, public avatar::Facet<IBehaviorSystem> {
 public:
  BehaviorSystem(bool enabled, asset::IAssetManager& assets) : enabled_(enabled), assets_(assets) {}
  bool isEnabled() const override { return enabled_; }

 private:
  bool enabled_;
  asset::IAssetManager& assets_;
};

}  // namespace behavior_system

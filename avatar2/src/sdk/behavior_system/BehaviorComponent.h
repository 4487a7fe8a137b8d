#pragma once

#include <memory>
#include <utility>

#include "sdk/behavior_system/BehaviorLinker.h"
#include "sdk/entity/Component.h"

namespace animation {
class IAssetResolver;
}

namespace behavior_system {

class IBehaviorSystem;

// The behaviours attached to one entity.
class BehaviorComponent : public entity::Component {
 public:
  BehaviorComponent(avatar::Entity& entity, IBehaviorSystem& system)
      : entity::Component(entity), system_(system) {}

  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  // The resolver through which the behaviours find their clips and hierarchy; may be empty.
  void setAnimationContext(std::shared_ptr<animation::IAssetResolver> resolver) {
    animationContext_ = std::move(resolver);
  }
  const std::shared_ptr<animation::IAssetResolver>& animationContext() const { return animationContext_; }
  BehaviorLinker& linker() { return linker_; }

 private:
  IBehaviorSystem& system_;
  bool enabled_ = false;
  std::shared_ptr<animation::IAssetResolver> animationContext_;
  BehaviorLinker linker_;
};

}  // namespace behavior_system

#pragma once

#include "sdk/behavior_system/BehaviorLinker.h"
#include "sdk/entity/Component.h"

namespace behavior_system {

class IBehaviorSystem;

// The behaviours attached to one entity.
class BehaviorComponent : public entity::Component {
 public:
  BehaviorComponent(avatar::Entity& entity, IBehaviorSystem& system)
      : entity::Component(entity), system_(system) {}

  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  BehaviorLinker& linker() { return linker_; }

 private:
  IBehaviorSystem& system_;
  bool enabled_ = false;
  BehaviorLinker linker_;
};

}  // namespace behavior_system

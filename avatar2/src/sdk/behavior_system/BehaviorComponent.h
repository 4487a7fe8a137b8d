#pragma once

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

 private:
  IBehaviorSystem& system_;
  bool enabled_ = false;
};

}  // namespace behavior_system

#pragma once

#include <array>

#include "math/transform.h"
#include "sdk/entity/Component.h"

namespace animation {

// An end-effector target per limb (0 to 3), none set at first.
class EndEffectorComponent : public entity::Component {
 public:
  struct Slot {
    math::Transform target;
    bool set = false;
  };

  explicit EndEffectorComponent(avatar::Entity& entity) : entity::Component(entity) {}

 private:
  std::array<Slot, 4> slots_{};
};

}  // namespace animation

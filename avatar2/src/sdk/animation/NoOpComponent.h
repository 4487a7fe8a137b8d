#pragma once

#include "sdk/entity/Component.h"

namespace animation {

// Takes the place of the update and end-effector components of an entity that does
// not animate.
class NoOpComponent : public entity::Component {
 public:
  explicit NoOpComponent(avatar::Entity& entity) : entity::Component(entity) {}
};

}  // namespace animation

#pragma once

#include "entities/component.h"

namespace animation {

// Takes the place of the update and end-effector components of an entity that does
// not animate; the animation service answers that the entity is not animated.
class NoOpComponent : public entities::Component {
 public:
  explicit NoOpComponent(avatar::Entity& entity);
  ~NoOpComponent() override;
};

}  // namespace animation

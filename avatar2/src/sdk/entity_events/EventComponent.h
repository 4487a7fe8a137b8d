#pragma once

#include "sdk/entity/Component.h"

namespace entity {

// The events sent to one entity and its own subscribers.
class EventComponent : public Component {
 public:
  explicit EventComponent(avatar::Entity& entity) : Component(entity) {}
};

}  // namespace entity

/*
 * Ties an entity's component to the streaming service, which is held by reference and must
 * therefore outlive the component.
 */
#pragma once

#include "sdk/entity/Component.h"

namespace avatar::streaming {
class IStreaming;
}

namespace animation {

// The entity's animation assets.
class AssetsComponent : public entity::Component {
 public:
  AssetsComponent(avatar::Entity& entity, avatar::streaming::IStreaming& streaming)
      : entity::Component(entity), streaming_(streaming) {}

 private:
  avatar::streaming::IStreaming& streaming_;
};

}  // namespace animation

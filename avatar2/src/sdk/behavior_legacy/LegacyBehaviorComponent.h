#pragma once

#include "sdk/entity/Component.h"

namespace avatar::behavior_legacy {

class IBehavior;

// The gaze and blink models of one entity.
class Component : public entity::Component {
 public:
  Component(avatar::Entity& entity, IBehavior& behavior) : entity::Component(entity), behavior_(behavior) {}

 private:
  IBehavior& behavior_;
};

}  // namespace avatar::behavior_legacy

#pragma once

#include "behavior/node_instance.h"

namespace avatar {
class Entity;
}

namespace animation {

// One fact about the entity of the behaviour under evaluation, read afresh each time:
// the implementation gives its value type and `value(entity)`, entity possibly null.
template <typename Impl>
class GetEntityDataNode : public avatar::behavior::NodeInstance {
 public:
  avatar::behavior::NodeOutputLink output;
};

// The legacy blink model's value; 0 without it.
struct GetEntityDataImplBlinkValue {
  using Value = float;
  static float value(const avatar::Entity* entity);
};
// Whether the host's eye tracking holds valid eye poses; false without an entity.
struct GetEntityDataImplAreEyePosesProvided {
  using Value = bool;
  static bool value(const avatar::Entity* entity);
};
// Whether the host's face tracking holds a valid face pose; false without an entity.
struct GetEntityDataImplIsFacePoseProvided {
  using Value = bool;
  static bool value(const avatar::Entity* entity);
};

// "getBlinkValue", "areEyePosesProvided" and "isFacePoseProvided", in that order.
void registerEntityDataNodes();

}  // namespace animation

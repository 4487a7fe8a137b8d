#pragma once

#include <cstdint>

#include "tracking/input/body_tracking_access.h"

namespace input {

// Whether the entity's provider reports the side's hand (0 left, 1 right) as driven by
// hand tracking: its state for the side is 1, which the provider writes while that
// side's controller is not active.
inline bool isHandInputActive(const avatar::Entity& entity, std::int32_t side) {
  if (side < 0 || side > 1) return false;
  const kyxAvatar2TrackingInputState* state = getTrackingInputState(entity);
  return state != nullptr && state->controllerInactive[side] == 1;
}

}  // namespace input

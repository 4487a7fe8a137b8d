#pragma once

#include "sdk/tracking/tracking_records.h"

namespace avatar {
class Entity;
}

// What other parts of the runtime read of an entity's body-tracking provider; null when
// the entity has no provider or its latest tracking state was not accepted.
namespace input {

const kyxAvatar2TrackingState* getTrackingData(const avatar::Entity& entity);
const kyxAvatar2TrackingInputState* getTrackingInputState(const avatar::Entity& entity);

}  // namespace input

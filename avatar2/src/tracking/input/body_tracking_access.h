#pragma once

#include <cstdint>

#include "tracking/body_provider_table.h"
#include "tracking/tracking_records.h"

namespace avatar {
class Entity;
}

// What other parts of the runtime read of an entity's body-tracking provider; null (or
// false) when the entity has no provider or its latest tracking state was not accepted.
namespace input {

const kyxAvatar2TrackingState* getTrackingData(const avatar::Entity& entity);
const kyxAvatar2TrackingInputState* getTrackingInputState(const avatar::Entity& entity);
// The latest hand-tracking state of the runtime's own body-tracking provider bound to the
// entity; null for a host's provider.
const kyxAvatar2HandTrackingState* getHandTrackingState(const avatar::Entity& entity);
// The data of the runtime's own body-tracking provider that issued the entity's record.
tracking::BodyProviderData* getBodyProviderData(const avatar::Entity& entity);
// Whether the tracking status of that side (0 left, 1 right) is 1: the latest state
// says that side's controller is not active.
bool isTrackingStatusActive(const avatar::Entity& entity, std::int32_t index);

}  // namespace input

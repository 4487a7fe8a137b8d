#pragma once

#include "system/telemetry/embodiment_tracker.h"

namespace input {
class IInput;
}

namespace avatar::telemetry {

// The tracking states as the input facet reports them: whether the entity's face pose,
// eye pose and body-tracking providers are active, asked in that order. An entity that
// no longer exists reports none active; while the system shuts down there is no answer.
// The input facet must outlive the query.
TrackingStatesQuery inputTrackingStates(const input::IInput& input);

}  // namespace avatar::telemetry

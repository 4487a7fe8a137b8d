#pragma once

#include "loading/load_request_types.h"
#include "system/telemetry/load_request_events.h"

// What the monitors read of the asset loader's load-request events. The records view
// the payload's texts: they are valid while the payload is.
namespace avatar::telemetry {

LoadRequestStarted startedFrom(const loading::load_request::events::LoadRequestStartedPayload& payload);
LoadRequestStateUpdated updatedFrom(const loading::load_request::events::LoadRequestStateUpdatedPayload& payload);

}  // namespace avatar::telemetry

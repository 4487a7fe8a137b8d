/*
 * Builds the session and load request monitors on one logger and, on each update, advances the
 * session monitor without using the frame time.
 */
#include "system/telemetry/telemetry_event_monitors.h"

namespace avatar::telemetry {

TelemetryEventMonitors::TelemetryEventMonitors(analytics::IAnalyticsLogger& logger, TrackingStatesQuery trackingStates,
                                               const platform::Clock& clock)
    : session_(logger, std::move(trackingStates), clock), loadRequests_(logger) {}

updateable::UpdateResult TelemetryEventMonitors::update(float) {
  session_.update();
  return {};
}

}  // namespace avatar::telemetry

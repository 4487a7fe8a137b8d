#pragma once

#include "core/facet.h"
#include "core/updateable.h"
#include "platform/clock.h"
#include "core/analytics/analytics_logger.h"
#include "system/telemetry/load_request_perf_monitor.h"
#include "system/telemetry/session_telemetry_monitor.h"

namespace avatar::telemetry {

class IEventMonitors : public updateable::IUpdateable, public OptionalFacet<IEventMonitors> {};

// The telemetry monitors: present only when an analytics logger is. The logger and
// whatever the tracking query reads must outlive the facet.
class TelemetryEventMonitors final : public IEventMonitors {
 public:
  TelemetryEventMonitors(analytics::IAnalyticsLogger& logger, TrackingStatesQuery trackingStates,
                         const platform::Clock& clock = platform::monotonicClock());

  updateable::UpdateResult update(float frameTime) override;

  SessionTelemetryMonitor& session() { return session_; }
  LoadRequestPerfMonitor& loadRequests() { return loadRequests_; }

 private:
  SessionTelemetryMonitor session_;
  LoadRequestPerfMonitor loadRequests_;  // destroyed first
};

}  // namespace avatar::telemetry

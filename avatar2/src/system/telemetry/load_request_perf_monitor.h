#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/analytics/analytics_logger.h"
#include "system/telemetry/load_request_events.h"
#include "system/telemetry/monitor_subscriptions.h"

namespace avatar::telemetry {

// Follows each load request from start to end as one performance marker, with a
// point for every state it passes through.
class LoadRequestPerfMonitor {
 public:
  // Subscribes to the load-request events.
  explicit LoadRequestPerfMonitor(analytics::IAnalyticsLogger& logger);
  // Unsubscribes, then ends the markers of requests still in progress, with their
  // flags as they are.
  ~LoadRequestPerfMonitor();

  bool onLoadRequestStarted(const LoadRequestStarted& started);
  bool onLoadRequestStateUpdated(const LoadRequestStateUpdated& updated);

 private:
  analytics::IAnalyticsLogger& logger_;
  std::unordered_map<std::int32_t, std::unique_ptr<analytics::PerfMarker>> markers_;
  MonitorSubscriptions subscriptions_;
};

// The twelve integer annotations of a request's load settings.
analytics::Annotations loadSettingsAnnotations(const std::array<std::uint32_t, 12>& settings);

// "<reason name>: <details>", with a stock text for empty details.
std::string failureReasonText(std::int32_t failureReason, std::string_view details);

}  // namespace avatar::telemetry

#pragma once

#include <vector>

#include "core/events/event_declaration.h"

namespace avatar::telemetry {

class LoadRequestPerfMonitor;
class SessionTelemetryMonitor;

// A monitor's subscriptions to the runtime's events, subscribed in order when made
// and unsubscribed in the same order by unsubscribeAll or at destruction.
class MonitorSubscriptions {
 public:
  MonitorSubscriptions() = default;
  explicit MonitorSubscriptions(std::vector<::events::EventSubscription> subscriptions);
  MonitorSubscriptions(MonitorSubscriptions&&) = default;
  MonitorSubscriptions& operator=(MonitorSubscriptions&& other);
  ~MonitorSubscriptions() { unsubscribeAll(); }

  void unsubscribeAll();

 private:
  std::vector<::events::EventSubscription> subscriptions_;
};

// The session monitor's subscriptions: the entity, body-tracking, asset, load-request
// and streaming events.
MonitorSubscriptions sessionSubscriptions(SessionTelemetryMonitor& monitor);
// The load-request monitor's: "OnLoadRequestStarted", then "OnLoadRequestStateUpdated".
MonitorSubscriptions loadRequestSubscriptions(LoadRequestPerfMonitor& monitor);

}  // namespace avatar::telemetry

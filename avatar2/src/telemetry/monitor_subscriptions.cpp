/*
 * Ties entity events to a SessionTelemetryMonitor and holds the resulting subscriptions as one
 * movable group. sessionSubscriptions builds the list, the constructor subscribes each entry, and
 * unsubscribeAll ends them together. The handlers hold the monitor by reference, so it must stay
 * at its address for as long as the group is subscribed.
 */
#include "telemetry/monitor_subscriptions.h"

#include <utility>

#include "sdk/entity/EntityEvents.h"
#include "telemetry/session_telemetry_monitor.h"

namespace avatar::telemetry {

namespace entityEvents = ::entity::events;

MonitorSubscriptions::MonitorSubscriptions(std::vector<::events::EventSubscription> subscriptions)
    : subscriptions_(std::move(subscriptions)) {
  // Works on the member, not on the parameter, whose contents have just been moved out.
  for (::events::EventSubscription& subscription : subscriptions_) subscription.subscribe();
}

MonitorSubscriptions& MonitorSubscriptions::operator=(MonitorSubscriptions&& other) {
  if (this != &other) {
    // The group's own entries must be unsubscribed before they are overwritten. Without the
    // self-check above, assigning a group to itself would drop the entries it is meant to keep.
    unsubscribeAll();
    subscriptions_ = std::move(other.subscriptions_);
  }
  return *this;
}

void MonitorSubscriptions::unsubscribeAll() {
  for (::events::EventSubscription& subscription : subscriptions_) subscription.unsubscribe();
  // Emptying the list means a second call finds nothing left to unsubscribe.
  subscriptions_.clear();
}

MonitorSubscriptions sessionSubscriptions(SessionTelemetryMonitor& monitor) {
  using ::events::EventDeclaration;
  using ::events::EventId;
  std::vector<::events::EventSubscription> subscriptions;
  subscriptions.push_back(EventDeclaration("OnEntityCreated", entityEvents::kCreateEntityInfoPayload)
                              .subscribeFunction<entityEvents::CreateEntityInfo>(
                                  [&monitor](EventId, const entityEvents::CreateEntityInfo&) {
                                    return monitor.onEntityCreated();
                                  }));
  subscriptions.push_back(EventDeclaration("OnEntityDestroyed", entityEvents::kDestroyEntityInfoPayload)
                              .subscribeFunction<entityEvents::DestroyEntityInfo>(
                                  [&monitor](EventId, const entityEvents::DestroyEntityInfo& destroyed) {
                                    return monitor.onEntityDestroyed(destroyed.id);
                                  }));
  subscriptions.push_back(EventDeclaration("OnDefaultAvatarLoaded", entityEvents::kAvatarLoadInfoPayload)
                              .subscribeFunction<entityEvents::AvatarLoadInfo>(
                                  [&monitor](EventId, const entityEvents::AvatarLoadInfo&) {
                                    return monitor.onDefaultAvatarLoaded();
                                  }));
  return MonitorSubscriptions(std::move(subscriptions));
}

}  // namespace avatar::telemetry

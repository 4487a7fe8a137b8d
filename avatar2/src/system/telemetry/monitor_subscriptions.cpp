/*
 * Connects the runtime's named events to the two telemetry monitors. Each factory function builds
 * a list of subscriptions whose lambdas forward to a monitor's handlers, converting load-request
 * payloads on the way, and hands the list to a MonitorSubscriptions, which subscribes them and
 * later unsubscribes them. The lambdas hold the monitor by reference, so it must stay alive and in
 * place until unsubscribeAll has run.
 */
#include "system/telemetry/monitor_subscriptions.h"

#include <utility>

#include "loading/asset_manager.h"
#include "loading/load_request_types.h"
#include "entities/entity_events.h"
#include "tracking/input/input.h"
#include "streaming/streaming_events.h"
#include "system/telemetry/load_request_payloads.h"
#include "system/telemetry/load_request_perf_monitor.h"
#include "system/telemetry/session_telemetry_monitor.h"

namespace avatar::telemetry {

namespace entityEvents = ::entities::events;
namespace loadEvents = ::loading::load_request::events;
using ::avatar::streaming::events::PlaybackInfo;
using ::events::EventDeclaration;
using ::events::EventId;
using ::loading::AssetResourceInfo;

namespace {

// The input facet, the asset manager and the asset loader send their payloads under
// the id of values without a type number of their own.
constexpr dyno::SystemTypeId kRuntimePayload = ::events::kExperimentalPayload;

// Payload is the type the handler receives and payloadType is the id the event is declared with.
// The two are given separately, so each call must name a matching pair.
template <typename Payload, typename Handler>
::events::EventSubscription subscription(const char* name, dyno::SystemTypeId payloadType, Handler handler) {
  return EventDeclaration(name, payloadType).subscribeFunction<Payload>(std::move(handler));
}

// A template because both monitors take these two events through handlers of the same names and
// parameters; a change to either signature has to be made in both.
template <typename Monitor>
std::vector<::events::EventSubscription> loadRequestEvents(Monitor& monitor) {
  std::vector<::events::EventSubscription> subscriptions;
  subscriptions.push_back(subscription<loadEvents::LoadRequestStartedPayload>(
      "OnLoadRequestStarted", kRuntimePayload, [&monitor](EventId, const loadEvents::LoadRequestStartedPayload& payload) {
        // The record is a temporary whose string views point into the payload, so a handler must
        // copy any text it wants to keep after returning.
        return monitor.onLoadRequestStarted(startedFrom(payload));
      }));
  subscriptions.push_back(subscription<loadEvents::LoadRequestStateUpdatedPayload>(
      "OnLoadRequestStateUpdated", kRuntimePayload,
      [&monitor](EventId, const loadEvents::LoadRequestStateUpdatedPayload& payload) {
        return monitor.onLoadRequestStateUpdated(updatedFrom(payload));
      }));
  return subscriptions;
}

}  // namespace

MonitorSubscriptions::MonitorSubscriptions(std::vector<::events::EventSubscription> subscriptions)
    : subscriptions_(std::move(subscriptions)) {
  // Subscribing waits until the list is in its final vector. Moving this object later hands over
  // the vector's storage, so the subscribed elements keep their addresses.
  for (::events::EventSubscription& subscription : subscriptions_) subscription.subscribe();
}

// Unsubscribes what this object holds before taking over the other's list. The self-check matters
// because unsubscribeAll would otherwise clear the very list about to be moved.
MonitorSubscriptions& MonitorSubscriptions::operator=(MonitorSubscriptions&& other) {
  if (this != &other) {
    unsubscribeAll();
    subscriptions_ = std::move(other.subscriptions_);
  }
  return *this;
}

void MonitorSubscriptions::unsubscribeAll() {
  for (::events::EventSubscription& subscription : subscriptions_) subscription.unsubscribe();
  // Leaves nothing for a second call to do, so the destructor can follow an explicit
  // unsubscribeAll without unsubscribing twice.
  subscriptions_.clear();
}

// The order of the push_back calls is the order of subscription, and later of unsubscription. Most
// handlers only need to know that the event happened, so their lambdas drop the payload.
MonitorSubscriptions sessionSubscriptions(SessionTelemetryMonitor& monitor) {
  std::vector<::events::EventSubscription> subscriptions;
  subscriptions.push_back(subscription<entityEvents::CreateEntityInfo>(
      "OnEntityCreated", entityEvents::kCreateEntityInfoPayload,
      [&monitor](EventId, const entityEvents::CreateEntityInfo&) { return monitor.onEntityCreated(); }));
  subscriptions.push_back(subscription<entityEvents::DestroyEntityInfo>(
      "OnEntityDestroyed", entityEvents::kDestroyEntityInfoPayload,
      [&monitor](EventId, const entityEvents::DestroyEntityInfo& destroyed) {
        return monitor.onEntityDestroyed(destroyed.id);
      }));
  subscriptions.push_back(subscription<input::SetBodyTrackingContextPayload>(
      "OnSetBodyTrackingContext", kRuntimePayload,
      [&monitor](EventId, const input::SetBodyTrackingContextPayload& bound) {
        // Passes on which entity was bound and the value it was bound with; the other entity
        // handlers receive an id at most.
        return monitor.onSetBodyTrackingContext(bound.entityId, bound.value);
      }));
  subscriptions.push_back(subscription<AssetResourceInfo>(
      "OnAssetLoaded", kRuntimePayload, [&monitor](EventId, const AssetResourceInfo&) { return monitor.onAssetLoaded(); }));
  subscriptions.push_back(subscription<AssetResourceInfo>(
      "OnAssetUnloaded", kRuntimePayload,
      [&monitor](EventId, const AssetResourceInfo&) { return monitor.onAssetUnloaded(); }));
  subscriptions.push_back(subscription<entityEvents::AvatarLoadInfo>(
      "OnDefaultAvatarLoaded", entityEvents::kAvatarLoadInfoPayload,
      [&monitor](EventId, const entityEvents::AvatarLoadInfo&) { return monitor.onDefaultAvatarLoaded(); }));
  // Places the two load-request events between the default-avatar and the streaming ones. The
  // elements are moved out of the returned vector, which lives until the loop ends.
  for (::events::EventSubscription& loads : loadRequestEvents(monitor)) subscriptions.push_back(std::move(loads));
  subscriptions.push_back(subscription<PlaybackInfo>(
      "OnRecordStart", ::avatar::streaming::events::kPlaybackInfoPayload,
      [&monitor](EventId, const PlaybackInfo&) { return monitor.onRecordStart(); }));
  subscriptions.push_back(subscription<PlaybackInfo>(
      "OnPlaybackStart", ::avatar::streaming::events::kPlaybackInfoPayload,
      [&monitor](EventId, const PlaybackInfo&) { return monitor.onPlaybackStart(); }));
  // No event in the list is subscribed before this point, because subscribe is called in the
  // constructor.
  return MonitorSubscriptions(std::move(subscriptions));
}

// Called from LoadRequestPerfMonitor's constructor, so the monitor is still being built here; its
// handlers need only the members declared before its subscriptions.
MonitorSubscriptions loadRequestSubscriptions(LoadRequestPerfMonitor& monitor) {
  return MonitorSubscriptions(loadRequestEvents(monitor));
}

}  // namespace avatar::telemetry

/*
 * Keeps running totals of entities, assets, avatar loads, recordings and playbacks, and flattens
 * them into one analytics event per report. The event handlers feed counters_, the two name lists
 * and tracker_; sendSessionEvent reads all of them and resets none. The counters run for the whole
 * session, while the name lists cover only the time since the last heartbeat. Embodied time is as
 * fresh as the last updateTracker call, so that call has to come before a heartbeat or closing
 * report and before the followed entity is let go.
 */
#include "system/telemetry/session_telemetry_monitor.h"

#include <algorithm>
#include <chrono>

namespace avatar::telemetry {
namespace {

constexpr float kHeartbeatSeconds = 30.0f;
constexpr const char* kListSeparator = "; ";

}  // namespace

SessionTelemetryMonitor::SessionTelemetryMonitor(analytics::IAnalyticsLogger& logger, TrackingStatesQuery trackingStates,
                                                 const platform::Clock& clock)
    : logger_(logger),
      trackingStates_(std::move(trackingStates)),
      clock_(clock),
      tracker_(clock.now()),
      heartbeatClock_(clock.now()) {
  // Sent before any handler is subscribed, so this first event carries counters at zero and empty
  // name lists.
  sendSessionEvent("velmon_avatar_sdk_session_initialized");
  subscriptions_ = sessionSubscriptions(*this);
}

SessionTelemetryMonitor::~SessionTelemetryMonitor() {
  // Handlers are cut off first, so none of them can change the totals while the closing report is
  // made. The tracker is then brought up to the present, which adds the time since the last frame.
  subscriptions_.unsubscribeAll();
  updateTracker();
  sendSessionEvent("velmon_avatar_sdk_session_ended");
}

void SessionTelemetryMonitor::updateTracker() { tracker_.update(clock_.now(), trackingStates_); }

void SessionTelemetryMonitor::update() {
  updateTracker();
  const auto now = clock_.now();
  // The cast drops the fraction: 29.9 s counts as 29 and is not due, 30.4 s counts as 30 and is.
  const auto wholeSeconds = std::chrono::duration_cast<std::chrono::seconds>(now - heartbeatClock_).count();
  if (static_cast<float>(wholeSeconds) >= kHeartbeatSeconds) {
    sendSessionEvent("velmon_avatar_sdk_session_heartbeat");
    // Clearing here keeps the lists from growing for the whole session. The last context and
    // profile name survive, so later load events can still report them.
    creationContexts_.clear();
    avatarProfiles_.clear();
    // The next interval runs from this send, not from the moment it fell due: a heartbeat sent at
    // 30.4 s puts the next one at 60.4 s or later.
    heartbeatClock_ = now;
  }
}

bool SessionTelemetryMonitor::onEntityCreated() {
  ++counters_.entitiesCreated;
  ++counters_.liveEntities;
  // The peak moves only when the live count passes it: create, create, destroy, create leaves it
  // at 2.
  counters_.mostLiveEntities = std::max(counters_.mostLiveEntities, counters_.liveEntities);
  return true;
}

bool SessionTelemetryMonitor::onEntityDestroyed(std::int32_t entityId) {
  if (tracker_.follows(entityId)) {
    // The time up to now has to be accrued before letGo ends the following.
    updateTracker();
    tracker_.letGo();
  }
  ++counters_.entitiesDestroyed;
  --counters_.liveEntities;
  return true;
}

bool SessionTelemetryMonitor::onSetBodyTrackingContext(std::int32_t entityId, std::int32_t embodimentKind) {
  // follow comes first, so the update after it already runs with the new entity and kind.
  tracker_.follow(entityId, embodimentKind);
  updateTracker();
  return true;
}

bool SessionTelemetryMonitor::onAssetLoaded() {
  ++counters_.assetsLoaded;
  ++counters_.liveAssets;
  counters_.mostLiveAssets = std::max(counters_.mostLiveAssets, counters_.liveAssets);
  return true;
}

bool SessionTelemetryMonitor::onAssetUnloaded() {
  ++counters_.assetsUnloaded;
  --counters_.liveAssets;
  return true;
}

bool SessionTelemetryMonitor::onDefaultAvatarLoaded() {
  ++counters_.defaultAvatarsLoaded;
  return true;
}

bool SessionTelemetryMonitor::onRecordStart() {
  ++counters_.recordingsStarted;
  return true;
}

bool SessionTelemetryMonitor::onPlaybackStart() {
  ++counters_.playbacksStarted;
  return true;
}

void SessionTelemetryMonitor::noteLoadStarted(const LoadRequestStarted& started) {
  // An empty context leaves the previous one in place, and onLoadRequestStarted then reports that
  // one.
  if (!started.creationContext.empty()) {
    lastCreationContext_ = started.creationContext;
    creationContexts_.append(started.creationContext).append(kListSeparator);
  }
  if (isAvatarLoad(started.info.kind)) lastProfileName_ = started.profileName;
  avatarProfiles_.append(lastProfileName_).append(kListSeparator);
}

bool SessionTelemetryMonitor::onLoadRequestStarted(const LoadRequestStarted& started) {
  // Has to run before the event is filled, because the event reads the last context and profile
  // name set here.
  noteLoadStarted(started);
  if (auto event = logger_.createEvent("velmon_avatar_sdk_load_information")) {
    event->addString("creation_context", lastCreationContext_);
    event->addString("avatar_profile_name", lastProfileName_);
    logger_.logEvent(std::move(event), 0);
  }
  return true;
}

bool SessionTelemetryMonitor::onLoadRequestStateUpdated(const LoadRequestStateUpdated& updated) {
  const LoadRequestInfo& info = updated.info;
  const bool tracked = tracker_.follows(info.entityId);
  if (info.state == Success) {
    std::int32_t kind = EmbodimentTracker::NoKind;
    switch (info.kind) {
      case GraphUser:
        ++counters_.userAvatarsLoaded;
        kind = EmbodimentTracker::UserAvatar;
        break;
      case Memory:
        ++counters_.memoryAvatarsLoaded;
        kind = EmbodimentTracker::PresetAvatar;
        break;
      case Uri:
        ++counters_.uriAvatarsLoaded;
        kind = EmbodimentTracker::PresetAvatar;
        break;
      default:
        // Other request kinds are not counted and must not touch the tracker, so the method leaves
        // before the tracked branch.
        return true;
    }
    if (tracked) {
      tracker_.setKind(kind);
      updateTracker();
    }
  } else if (info.state == Failed) {
    if (info.kind == GraphUser) ++counters_.userLoadsFailed;
    if (info.kind == Memory) ++counters_.memoryLoadsFailed;
    if (info.kind == Uri) ++counters_.uriLoadsFailed;
    if (tracked) {
      // Time first, then letGo, as in onEntityDestroyed.
      updateTracker();
      tracker_.letGo();
    }
  }
  return true;
}

void SessionTelemetryMonitor::sendSessionEvent(const char* name) {
  std::unique_ptr<analytics::IAnalyticsEvent> event = logger_.createEvent(name);
  // Without an event this report is dropped, but the counters stay, so the next report still holds
  // the full totals.
  if (!event) return;
  const Counters& c = counters_;
  // Embodied time is divided down to whole seconds: 1999 ms is sent as 1. The rest is not lost,
  // since the tracker's own milliseconds are left as they are.
  const std::pair<const char*, std::int64_t> counts[] = {
      {"total_entities_created", c.entitiesCreated},
      {"total_entities_destroyed", c.entitiesDestroyed},
      {"max_concurent_entities", c.mostLiveEntities},
      {"total_assets_loaded", c.assetsLoaded},
      {"total_assets_unloaded", c.assetsUnloaded},
      {"max_concurrent_assets_loaded", c.mostLiveAssets},
      {"default_avatars_loaded", c.defaultAvatarsLoaded},
      {"user_avatars_loaded", c.userAvatarsLoaded},
      {"uri_avatars_loaded", c.uriAvatarsLoaded},
      {"memory_avatars_loaded", c.memoryAvatarsLoaded},
      {"user_avatar_loads_failed", c.userLoadsFailed},
      {"uri_avatar_loads_failed", c.uriLoadsFailed},
      {"memory_avatar_loads_failed", c.memoryLoadsFailed},
      {"streaming_recordings", c.recordingsStarted},
      {"streaming_playbacks", c.playbacksStarted},
      {"default_embodied_time_sec", tracker_.embodiedMilliseconds()[0] / 1000},
      {"preset_embodied_time_sec", tracker_.embodiedMilliseconds()[1] / 1000},
      {"user_embodied_time_sec", tracker_.embodiedMilliseconds()[2] / 1000},
      {"eye_tracking_enabled", tracker_.eye().enabled},
      {"eye_tracking_disabled", tracker_.eye().disabled},
      {"face_tracking_enabled", tracker_.face().enabled},
      {"face_tracking_disabled", tracker_.face().disabled},
      {"body_tracking_enabled", tracker_.body().enabled},
      {"body_tracking_disabled", tracker_.body().disabled},
  };
  for (const auto& [key, value] : counts) event->addInt(key, value);
  event->addString("creation_contexts", creationContexts_);
  event->addString("avatar_profiles", avatarProfiles_);
  logger_.logEvent(std::move(event), 0);
}

}  // namespace avatar::telemetry

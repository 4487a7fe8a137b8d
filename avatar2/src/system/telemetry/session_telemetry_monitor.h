#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "core/analytics/analytics_logger.h"
#include "system/telemetry/embodiment_tracker.h"
#include "system/telemetry/load_request_events.h"
#include "system/telemetry/monitor_subscriptions.h"

namespace avatar::telemetry {

// Session statistics from the runtime's own events, sent to the analytics logger
// when the session starts, every 30 seconds and when it ends.
class SessionTelemetryMonitor {
 public:
  SessionTelemetryMonitor(analytics::IAnalyticsLogger& logger, TrackingStatesQuery trackingStates,
                          const platform::Clock& clock);
  ~SessionTelemetryMonitor();

  // Once per frame: accrues embodied time and sends the heartbeat when it is due.
  void update();

  // Event handlers; each answers true (handled).
  bool onEntityCreated();
  bool onEntityDestroyed(std::int32_t entityId);
  bool onSetBodyTrackingContext(std::int32_t entityId, std::int32_t embodimentKind);
  bool onAssetLoaded();
  bool onAssetUnloaded();
  bool onDefaultAvatarLoaded();
  bool onLoadRequestStarted(const LoadRequestStarted& started);
  bool onLoadRequestStateUpdated(const LoadRequestStateUpdated& updated);
  bool onRecordStart();
  bool onPlaybackStart();

 private:
  struct Counters {
    std::int64_t entitiesCreated = 0, entitiesDestroyed = 0, liveEntities = 0, mostLiveEntities = 0;
    std::int64_t assetsLoaded = 0, assetsUnloaded = 0, liveAssets = 0, mostLiveAssets = 0;
    std::int64_t defaultAvatarsLoaded = 0;
    std::int64_t userAvatarsLoaded = 0, uriAvatarsLoaded = 0, memoryAvatarsLoaded = 0;
    std::int64_t userLoadsFailed = 0, uriLoadsFailed = 0, memoryLoadsFailed = 0;
    std::int64_t recordingsStarted = 0, playbacksStarted = 0;
  };

  void updateTracker();
  void noteLoadStarted(const LoadRequestStarted& started);
  void sendSessionEvent(const char* name);

  analytics::IAnalyticsLogger& logger_;
  TrackingStatesQuery trackingStates_;
  const platform::Clock& clock_;
  Counters counters_;
  EmbodimentTracker tracker_;
  std::string lastCreationContext_;
  std::string lastProfileName_;
  std::string creationContexts_;
  std::string avatarProfiles_;
  platform::Clock::Duration heartbeatClock_;
  // Made once construction has announced the session; released first.
  MonitorSubscriptions subscriptions_;
};

}  // namespace avatar::telemetry

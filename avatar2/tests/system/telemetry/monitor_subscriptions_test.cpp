/*
 * Checks that the telemetry monitors hear the events of the real modules and turn them into
 * analytics. Each test causes events, through entities, load requests or declarations of its own,
 * and then destroys the monitors, which logs a session summary whose fields hold the totals.
 * Markers and load information can be read before that.
 */
#include "system/telemetry/telemetry_event_monitors.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "core/avatar_id_provider.h"
#include "core/context_info.h"
#include "entity_fixture.h"
#include "recording_analytics_logger.h"
#include "loading/asset_manager.h"
#include "loading/load_requests.h"
#include "loading/specification/specification.h"
#include "entities/entity_events.h"
#include "loading/http/manager.h"
#include "tracking/input/input.h"
#include "core/request_controller.h"
#include "streaming/streaming_events.h"
#include "core/tasks/task_system.h"
#include "testkit/manual_clock.h"

namespace {

using avatar::telemetry::TelemetryEventMonitors;
using avatar::telemetry::TrackingStates;
using testing_telemetry::RecordingAnalyticsLogger;

// The monitors over real entities: what they count comes from the entity module's events.
class MonitorSubscriptions : public EntityFixture {
 protected:
  // The tracking query is a stub that gives default states for any entity, and the clock is moved
  // by hand, so times in the summary do not depend on how long a test runs.
  MonitorSubscriptions() {
    monitors.emplace(logger, [](std::int32_t) -> std::optional<TrackingStates> { return TrackingStates{}; }, clock);
  }

  // Ends the session and returns its summary, keyed by field name. The summary is sent while the
  // monitors are destroyed, so events sent after this call are not counted. If no summary was
  // logged, at(0) throws and the test fails.
  std::map<std::string, std::string> ended() {
    monitors.reset();
    const auto events = logger.named("velmon_avatar_sdk_session_ended");
    std::map<std::string, std::string> fields;
    for (const auto& field : events.at(0).fields)
      fields[field.key] = field.value;
    return fields;
  }

  testkit::ManualClock clock;
  RecordingAnalyticsLogger logger;
  // Declared last, so that it is destroyed before the logger and the clock it uses.
  std::optional<TelemetryEventMonitors> monitors;
};

TEST_F(MonitorSubscriptions, EntitiesCreatedAndDestroyedAreCounted) {
  // Each entity is destroyed before the next is created, so with the one made below there are 3
  // created and 2 destroyed, but never more than 1 alive at once.
  for (int i = 0; i < 2; ++i) create(0).destroy();
  create(0);
  const auto fields = ended();
  EXPECT_EQ(fields.at("total_entities_created"), "3");
  EXPECT_EQ(fields.at("total_entities_destroyed"), "2");
  EXPECT_EQ(fields.at("max_concurent_entities"), "1");
}

TEST_F(MonitorSubscriptions, LoadRequestsAreFollowedFromTheLoadersEvents) {
  namespace load_request = loading::load_request;
  // The monitors already exist from the constructor when this module starts, and its events must
  // reach them all the same.
  load_request::initialize();
  kyxAvatar2EntityLoadSettings settings{};
  settings.quality = 2;
  const kyxAvatar2RequestId id = load_request::startRequest(
      5, load_request::LoadFromUri, load_request::LoadRequestType::Uri, load_request::UriSource{"file://a.glb", settings},
      "lobby");
  // Fails the request with empty details and code 404, which should close the marker opened by
  // startRequest.
  load_request::fail(id, load_request::LoadRequestFailureReason::HttpLoadFailed, "", 404);
  load_request::shutdown();

  ASSERT_EQ(logger.markers.size(), 1u);
  EXPECT_EQ(logger.markers[0]->instanceKey, id);
  EXPECT_TRUE(logger.markers[0]->ended);
  EXPECT_FALSE(logger.markers[0]->success);
  ASSERT_EQ(logger.perf->providers.size(), 1u);
  const avatar::analytics::Annotations annotations = logger.perf->providers[0]();
  // A Uri load has the settings alone and no extra name or user id.
  ASSERT_EQ(annotations.size(), 12u);
  EXPECT_EQ(std::get<std::int64_t>(annotations[3].value), 2);  // quality
  ASSERT_FALSE(logger.perf->points.empty());
  EXPECT_EQ(logger.perf->points.back().name, "LOAD_FAILED");
  EXPECT_EQ(logger.named("velmon_avatar_sdk_load_information").size(), 1u);
  const auto fields = ended();
  EXPECT_EQ(fields.at("uri_avatar_loads_failed"), "1");
  // The separator follows each context, even the last, hence the trailing space.
  EXPECT_EQ(fields.at("creation_contexts"), "lobby; ");
}

// The profile of a started load comes from the specification module, by the client's
// platform and the load's quality.
TEST_F(MonitorSubscriptions, StartedLoadsCarryTheirAssetProfile) {
  avatar::tasks::TaskSystem tasks{0, 0, avatar::tasks::kDefaultDurationBuckets};
  const auto http = avatar::http::createManager("test", {}, 1, 0, 0, 0);
  avatar::id::AvatarIdProvider ids;
  avatar::request::RequestController requests{nullptr, ids};
  avatar::context::ContextInfo client;
  client.platform = 1;
  // Set up before any load starts, because a load's profile is looked up here.
  asset::specification::initialize(*http, tasks, requests, client);

  namespace load_request = loading::load_request;
  kyxAvatar2EntityLoadSettings settings{};
  // On platform 1, quality 1 gives brunt_v06 and quality 0 gives brunt_h06.
  settings.quality = 1;
  load_request::startRequest(5, load_request::LoadFromMemory, load_request::LoadRequestType::Memory,
                             load_request::MemorySource{"avatar.glb", settings}, "");
  settings.quality = 0;
  load_request::startRequest(5, load_request::LoadFromUri, load_request::LoadRequestType::Uri,
                             load_request::UriSource{"file://a.glb", settings}, "");
  // The module was given http, tasks and requests by reference, so it is shut down while they
  // still exist.
  asset::specification::shutdown();

  const auto loads = logger.named("velmon_avatar_sdk_load_information");
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0].find("avatar_profile_name")->value, "brunt_v06");
  EXPECT_EQ(loads[1].find("avatar_profile_name")->value, "brunt_h06");
  // Profiles are listed in the order in which the loads started.
  EXPECT_EQ(ended().at("avatar_profiles"), "brunt_v06; brunt_h06; ");
}

TEST_F(MonitorSubscriptions, RecordingsAndPlaybacksStartedAreCounted) {
  using avatar::streaming::events::PlaybackInfo;
  using avatar::streaming::events::kPlaybackInfoPayload;
  ::events::EventDeclaration recordStart("OnRecordStart", kPlaybackInfoPayload);
  ::events::EventDeclaration playbackStart("OnPlaybackStart", kPlaybackInfoPayload);
  const kyxAvatar2EntityId id = create(0).id();
  // The declarations above reach the monitors by event name and payload type. A true result means
  // somebody received the event; the last test gets false once nobody listens.
  EXPECT_TRUE(recordStart.sendWithPayload(PlaybackInfo{id}));
  EXPECT_TRUE(playbackStart.sendWithPayload(PlaybackInfo{id}));
  // A second playback makes the two totals differ, so mixed-up counters would be noticed.
  EXPECT_TRUE(playbackStart.sendWithPayload(PlaybackInfo{id}));
  const auto fields = ended();
  EXPECT_EQ(fields.at("streaming_recordings"), "1");
  EXPECT_EQ(fields.at("streaming_playbacks"), "2");
}

TEST_F(MonitorSubscriptions, AssetsLoadedAndUnloadedAreCounted) {
  ::events::EventDeclaration loaded("OnAssetLoaded", ::events::kExperimentalPayload);
  ::events::EventDeclaration unloaded("OnAssetUnloaded", ::events::kExperimentalPayload);
  EXPECT_TRUE(loaded.sendWithPayload(loading::AssetResourceInfo{1, 7}));
  EXPECT_TRUE(unloaded.sendWithPayload(loading::AssetResourceInfo{2, 7}));
  const auto fields = ended();
  EXPECT_EQ(fields.at("total_assets_loaded"), "1");
  EXPECT_EQ(fields.at("total_assets_unloaded"), "1");
}

TEST_F(MonitorSubscriptions, ABoundBodyTrackingContextIsFollowed) {
  using namespace std::chrono_literals;
  ::events::EventDeclaration bound("OnSetBodyTrackingContext", ::events::kExperimentalPayload);
  EXPECT_TRUE(bound.sendWithPayload(input::SetBodyTrackingContextPayload{create(0).id(), 1}));
  // The time must pass between the binding and the end of the session. Nothing unbinds the
  // context, so the open stretch is counted when the monitors go, and 2500 ms is reported as 2
  // whole seconds.
  clock.advance(2500ms);
  EXPECT_EQ(ended().at("default_embodied_time_sec"), "2");
}

TEST_F(MonitorSubscriptions, NothingIsCountedOnceTheMonitorsAreGone) {
  monitors.reset();
  // Sent through the entity module's own event: false shows that the monitors took their
  // subscription with them.
  EXPECT_FALSE(entities::moduleEvents().onEntityCreated.sendWithPayload(entities::events::CreateEntityInfo{}));
}

}  // namespace

/*
 * Drives the telemetry monitors with a hand-moved clock and a logger that keeps every event, then
 * checks the fields of what they log. The fixture builds the monitors before each test body, so
 * the initialized event is already recorded when a test starts. Tests call the session's callbacks
 * directly or change the states map that the tracking query reads. Then heartbeat() moves the
 * clock, updates the monitors and returns the newest heartbeat as text fields. Destroying the
 * monitors logs the ended event.
 */
#include "system/telemetry/telemetry_event_monitors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>

#include "core/base_context.h"
#include "recording_analytics_logger.h"
#include "testkit/manual_clock.h"

namespace {

using namespace std::chrono_literals;
using namespace avatar::telemetry;
using testing_telemetry::LoggedEvent;
using testing_telemetry::RecordingAnalyticsLogger;

constexpr const char* kHeartbeat = "velmon_avatar_sdk_session_heartbeat";

// The clock, the logger and the states are declared before the monitors, so they are destroyed
// after them. The monitors still log their ended event on destruction and need a live logger for
// it.
class Session : public ::testing::Test {
 protected:
  Session() {
    // An entity missing from the map answers default states, not nullopt, so a test that never
    // fills the map still gives the monitors an answer.
    monitors.emplace(logger, [this](std::int32_t entity) -> std::optional<TrackingStates> {
      const auto found = states.find(entity);
      return found == states.end() ? TrackingStates{} : found->second;
    }, clock);
  }

  SessionTelemetryMonitor& session() { return monitors->session(); }

  // The last event of that name, as key -> value.
  std::map<std::string, std::string> last(const char* name) const {
    const auto events = logger.named(name);
    std::map<std::string, std::string> fields;
    // back() on an empty vector is undefined, so an event that was never logged gives an empty
    // map. ALoggerWithoutEventsIsSkippedQuietly relies on that.
    if (!events.empty())
      for (const auto& field : events.back().fields) fields[field.key] = field.value;
    return fields;
  }

  std::map<std::string, std::string> heartbeat() {
    // The step is a whole heartbeat period, so the update below always finds one due. The 30 s
    // also count as elapsed time: an entity still bound at this point gains them in its embodied
    // time.
    clock.advance(30s);
    monitors->update(0.0f);
    return last(kHeartbeat);
  }

  static LoadRequestStarted started(RequestKind kind, std::string_view context, std::string_view profile,
                                    std::int32_t entity = 5) {
    LoadRequestStarted s;
    // Only Memory starts from LoadFromMemory; every other kind is given LoadFromUri.
    s.info = {entity, kind == Memory ? LoadFromMemory : LoadFromUri, 0, kind};
    s.creationContext = context;
    s.profileName = profile;
    return s;
  }

  static LoadRequestStateUpdated outcome(RequestKind kind, RequestState state, std::int32_t entity) {
    LoadRequestStateUpdated u;
    u.info = {entity, state, 0, kind};
    return u;
  }

  testkit::ManualClock clock;
  RecordingAnalyticsLogger logger;
  std::map<std::int32_t, TrackingStates> states;
  // Optional so that a test can end the session early with reset() and then look at what was
  // logged.
  std::optional<TelemetryEventMonitors> monitors;
};

TEST_F(Session, SendsInitializedHeartbeatAndEndedEvents) {
  // An assertion rather than an expectation, because the next line indexes the vector. The
  // reference taken there is used only before monitors.reset(), which logs another event and may
  // move the elements.
  ASSERT_EQ(logger.events.size(), 1u);
  const LoggedEvent& initialized = logger.events[0];
  EXPECT_EQ(initialized.name, "velmon_avatar_sdk_session_initialized");
  EXPECT_EQ(initialized.flag, 0);
  ASSERT_EQ(initialized.fields.size(), 26u);
  // The checks by index pin the order of the fields as well as their keys.
  EXPECT_EQ(initialized.fields[2].key, "max_concurent_entities");
  EXPECT_EQ(initialized.fields[5].key, "max_concurrent_assets_loaded");
  EXPECT_EQ(initialized.fields[24].kind, "string");
  EXPECT_EQ(initialized.fields[25].key, "avatar_profiles");
  monitors.reset();
  EXPECT_EQ(logger.events.back().name, "velmon_avatar_sdk_session_ended");
}

TEST_F(Session, HeartbeatIsDueAfterThirtyWholeSeconds) {
  // 29.9 s is too early and the next 0.1 s makes exactly 30, so the limit itself counts as due.
  // The 29 s after that are measured from the heartbeat just sent, not from the start.
  clock.advance(29900ms);
  monitors->update(0.0f);
  EXPECT_TRUE(logger.named(kHeartbeat).empty());
  clock.advance(100ms);
  monitors->update(0.0f);
  EXPECT_EQ(logger.named(kHeartbeat).size(), 1u);
  clock.advance(29s);
  monitors->update(0.0f);
  EXPECT_EQ(logger.named(kHeartbeat).size(), 1u);
}

TEST_F(Session, CountsEntitiesAndAssets) {
  // Each round destroys and unloads before the next one begins, so the totals reach 2 while the
  // peaks stay at 1.
  for (int i = 0; i < 2; ++i) {
    session().onEntityCreated();
    session().onEntityDestroyed(7);
    session().onAssetLoaded();
    session().onAssetUnloaded();
  }
  session().onDefaultAvatarLoaded();
  session().onRecordStart();
  session().onPlaybackStart();
  session().onPlaybackStart();
  const auto fields = heartbeat();
  EXPECT_EQ(fields.at("total_entities_created"), "2");
  EXPECT_EQ(fields.at("total_entities_destroyed"), "2");
  EXPECT_EQ(fields.at("max_concurent_entities"), "1");
  EXPECT_EQ(fields.at("total_assets_loaded"), "2");
  EXPECT_EQ(fields.at("total_assets_unloaded"), "2");
  EXPECT_EQ(fields.at("max_concurrent_assets_loaded"), "1");
  EXPECT_EQ(fields.at("default_avatars_loaded"), "1");
  EXPECT_EQ(fields.at("streaming_recordings"), "1");
  EXPECT_EQ(fields.at("streaming_playbacks"), "2");
}

TEST_F(Session, LoadStartsListContextsAndProfilesUntilTheHeartbeat) {
  // The load information event goes out with the call itself; the clock has not moved and no
  // update has run.
  session().onLoadRequestStarted(started(Uri, "A", "P"));
  EXPECT_EQ(last("velmon_avatar_sdk_load_information"),
            (std::map<std::string, std::string>{{"creation_context", "A"}, {"avatar_profile_name", "P"}}));
  session().onLoadRequestStarted(started(Memory, "B", "Q"));
  // The empty context adds no entry: the list stays "A; B; " instead of gaining a lone separator.
  LoadRequestStarted other = started(Uri, "", "ignored");
  other.info.kind = 7;  // another kind repeats the previous profile
  session().onLoadRequestStarted(other);
  auto fields = heartbeat();
  EXPECT_EQ(fields.at("creation_contexts"), "A; B; ");
  EXPECT_EQ(fields.at("avatar_profiles"), "P; Q; Q; ");
  // Sending a heartbeat empties both lists, so the second one has nothing to report.
  fields = heartbeat();
  EXPECT_EQ(fields.at("creation_contexts"), "");
  EXPECT_EQ(fields.at("avatar_profiles"), "");
}

TEST_F(Session, CountsLoadOutcomesByKind) {
  session().onLoadRequestStateUpdated(outcome(GraphUser, Success, 1));
  session().onLoadRequestStateUpdated(outcome(Uri, Success, 1));
  session().onLoadRequestStateUpdated(outcome(Memory, Success, 1));
  session().onLoadRequestStateUpdated(outcome(Memory, Failed, 1));
  session().onLoadRequestStateUpdated(outcome(Uri, Failed, 1));
  // ParseAsset is neither a success nor a failure, so it changes none of the six counters.
  session().onLoadRequestStateUpdated(outcome(Uri, ParseAsset, 1));
  const auto fields = heartbeat();
  EXPECT_EQ(fields.at("user_avatars_loaded"), "1");
  EXPECT_EQ(fields.at("uri_avatars_loaded"), "1");
  EXPECT_EQ(fields.at("memory_avatars_loaded"), "1");
  EXPECT_EQ(fields.at("user_avatar_loads_failed"), "0");
  EXPECT_EQ(fields.at("uri_avatar_loads_failed"), "1");
  EXPECT_EQ(fields.at("memory_avatar_loads_failed"), "1");
}

TEST_F(Session, EmbodiedTimeGoesToTheKindInForce) {
  // The time passes first and the update follows, so each step is credited to the kind in force
  // while it ran.
  const auto frame = [&](std::chrono::milliseconds elapsed) {
    clock.advance(elapsed);
    monitors->update(0.0f);
  };
  frame(5s);  // before any context: nothing accrues
  session().onSetBodyTrackingContext(3, 1);  // default avatar
  frame(4s);
  session().onLoadRequestStateUpdated(outcome(Uri, Success, 3));  // now a preset avatar
  frame(2500ms);
  session().onLoadRequestStateUpdated(outcome(GraphUser, Success, 3));  // now a user avatar
  frame(3s);
  session().onLoadRequestStateUpdated(outcome(Uri, Success, 99));  // another entity: no switch
  frame(1s);
  session().onEntityDestroyed(3);  // lets go
  frame(10s);
  // The steps add up to 25.5 s, so no earlier heartbeat was sent. Default gets 4 s, preset 2.5 s
  // reported as whole seconds, "2", and user 3 + 1 = 4 s. The last 10 s and the heartbeat's own 30
  // s go to no kind, since the entity was let go.
  const auto fields = heartbeat();
  EXPECT_EQ(fields.at("default_embodied_time_sec"), "4");
  EXPECT_EQ(fields.at("preset_embodied_time_sec"), "2");
  EXPECT_EQ(fields.at("user_embodied_time_sec"), "4");
}

TEST_F(Session, ABindingBeforeTheFirstUpdateAccruesTheTimeSinceCreation) {
  clock.advance(3s);
  session().onSetBodyTrackingContext(3, 2);  // the time since creation goes to the new kind
  // 3 s before the binding plus the 30 s that heartbeat() adds make 33.
  EXPECT_EQ(heartbeat().at("preset_embodied_time_sec"), "33");
}

TEST_F(Session, FailedLoadOfTheTrackedEntityLetsItGo) {
  session().onSetBodyTrackingContext(3, 3);
  clock.advance(2s);
  // No update ran since the binding, so the failure itself must settle the 2 s before letting go.
  // The 60 s and 30 s that follow are credited to nobody.
  session().onLoadRequestStateUpdated(outcome(Uri, Failed, 3));
  clock.advance(60s);
  EXPECT_EQ(heartbeat().at("user_embodied_time_sec"), "2");
}

TEST_F(Session, CountsTrackingSwitches) {
  session().onSetBodyTrackingContext(3, 1);
  // Face goes on, off and on again: two enables and one disable. Eye tracking comes on once and
  // stays, and body tracking never does. The clock stands still here, so no heartbeat resets or
  // reports the counts midway.
  for (bool face : {true, false, true}) {
    states[3] = {face, true, false};
    monitors->update(0.0f);
  }
  const auto fields = heartbeat();
  EXPECT_EQ(fields.at("face_tracking_enabled"), "2");
  EXPECT_EQ(fields.at("face_tracking_disabled"), "1");
  EXPECT_EQ(fields.at("eye_tracking_enabled"), "1");
  EXPECT_EQ(fields.at("eye_tracking_disabled"), "0");
  EXPECT_EQ(fields.at("body_tracking_enabled"), "0");
}

TEST_F(Session, ALoggerWithoutEventsIsSkippedQuietly) {
  // Switched off only after the constructor has logged the initialized event, which is why one
  // event remains at the end.
  logger.makesEvents = false;
  session().onLoadRequestStarted(started(Uri, "A", "P"));
  EXPECT_TRUE(heartbeat().empty());
  monitors.reset();
  EXPECT_EQ(logger.events.size(), 1u);  // only the initialized event from before
}

TEST_F(Session, IsAnOptionalFacetOfTheContext) {
  avatar::context::BaseContext context;
  // The context takes ownership, so the reference is valid only until destroyFacets(). The facet
  // is added as its concrete type but found through the IEventMonitors interface.
  auto& added = context.addFacet(std::make_unique<TelemetryEventMonitors>(logger, TrackingStatesQuery{}, clock));
  EXPECT_EQ(context.getOptionalFacet<IEventMonitors>(), &added);
  EXPECT_TRUE(added.update(0.016f).has_value());
  context.destroyFacets();
}

// Even with a configuration the factory answers null, so a caller has to cope with having no
// logger.
TEST(AnalyticsLoggerFactory, AnswersNoLogger) {
  EXPECT_EQ(avatar::analytics::createAnalyticsLogger("app", std::make_unique<avatar::analytics::AnalyticsConfiguration>(), true), nullptr);
}

}  // namespace

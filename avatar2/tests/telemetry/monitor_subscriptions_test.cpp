/*
 * Checks that the telemetry monitors hear of entities by themselves: tests create and destroy real
 * entities, and ended() then destroys the monitors and reads the totals from the event this logs.
 */
#include "telemetry/telemetry_event_monitors.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "entity_fixture.h"
#include "recording_analytics_logger.h"
#include "sdk/entity/EntityEvents.h"
#include "testkit/manual_clock.h"

namespace {

using avatar::telemetry::TelemetryEventMonitors;
using avatar::telemetry::TrackingStates;
using testing_telemetry::RecordingAnalyticsLogger;

// The monitors over real entities: what they count comes from the entity module's events.
class MonitorSubscriptions : public EntityFixture {
 protected:
  MonitorSubscriptions() {
    monitors.emplace(logger, [](std::int32_t) -> std::optional<TrackingStates> { return TrackingStates{}; }, clock);
  }

  std::map<std::string, std::string> ended() {
    // Destruction logs the event read below, so nothing after this call is counted. If none was
    // logged, at(0) throws instead of reading past the end.
    monitors.reset();
    const auto events = logger.named("velmon_avatar_sdk_session_ended");
    std::map<std::string, std::string> fields;
    for (const auto& field : events.at(0).fields)
      fields[field.key] = field.value;
    return fields;
  }

  testkit::ManualClock clock;
  RecordingAnalyticsLogger logger;
  std::optional<TelemetryEventMonitors> monitors;
};

TEST_F(MonitorSubscriptions, EntitiesCreatedAndDestroyedAreCounted) {
  // Both entities are gone before the last is created, so the peak stays 1 although three were
  // made.
  for (int i = 0; i < 2; ++i) create(0).destroy();
  create(0);
  const auto fields = ended();
  EXPECT_EQ(fields.at("total_entities_created"), "3");
  EXPECT_EQ(fields.at("total_entities_destroyed"), "2");
  EXPECT_EQ(fields.at("max_concurent_entities"), "1");
}

TEST_F(MonitorSubscriptions, NothingIsCountedOnceTheMonitorsAreGone) {
  monitors.reset();
  // False means that no subscriber took the event, so the monitors must have unsubscribed on
  // destruction.
  EXPECT_FALSE(entity::moduleEvents().onEntityCreated.sendWithPayload(entity::events::CreateEntityInfo{}));
}

}  // namespace

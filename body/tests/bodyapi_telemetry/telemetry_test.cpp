/*
 * Checks telemetry from the single event up to the session that gathers latency samples. Events
 * hold text pairs in the order they were added, and sendEvent hands them to a headset runtime if
 * one is loaded, here a fake that records them. A session collects samples under registered keys
 * and turns them into one statistics event on flush or on destruction. A manual clock makes the
 * reported duration exact.
 */
#include "bodyapi/event.h"
#include "bodyapi/fixed_events.h"
#include "bodyapi/telemetry_session.h"
#include "bodyapi/wall_clock.h"

#include "fake_runtime.h"
#include "platform/dynamic_library.h"
#include "testkit/manual_clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

using KYXPeople::Util::Event;
using ::testing::ElementsAre;
using ::testing::Pair;

std::vector<std::pair<std::string, std::string>> pairsOf(const Event& event) {
  std::vector<std::pair<std::string, std::string>> result;
  // Keeps the order of insertion, so ElementsAre checks the sequence of the pairs as well as their
  // content.
  for (const auto& p : event.pairs()) result.emplace_back(p.key, p.value);
  return result;
}

TEST(TelemetryEvent, ValuesAreFormattedAsText) {
  auto event = Event::create("velmon_people_sdk");
  ASSERT_TRUE(event);
  event->addString("event_type", "stats");
  event->addFloat("f", 1.5f);
  event->addInt("i", -7);
  event->addInt64("big", -5);
  // The largest 64-bit value would print as -1 if it passed through a signed type.
  event->addUInt64("u", 18446744073709551615ull);
  event->addBool("yes", true);
  event->addBool("no", false);
  EXPECT_STREQ(event->name(), "velmon_people_sdk");
  EXPECT_THAT(pairsOf(*event), ElementsAre(Pair("event_type", "stats"), Pair("f", "1.500000"), Pair("i", "-7"),
                                           Pair("big", "-5"), Pair("u", "18446744073709551615"), Pair("yes", "1"),
                                           Pair("no", "0")));
}

TEST(TelemetryEvent, WithoutTheRuntimeEventsAreDroppedAndNothingIsLoaded) {
  auto isRuntime = [](const std::string& path) { return path.find("LibKYXRT64_1") != std::string::npos; };
  auto event = Event::create("velmon_people_sdk");
  event->addString("event_type", "x");
  EXPECT_FALSE(KYXPeople::Util::sendEvent(std::move(event)));
  EXPECT_FALSE(KYXPeople::Util::sendEvent(nullptr));
  // The module list is taken after both sends, so it would show a runtime that sending had loaded.
  const auto modules = platform::loadedModules();
  EXPECT_TRUE(std::none_of(modules.begin(), modules.end(), isRuntime));
}

TEST(TelemetryEvent, ALoadedRuntimeReceivesNameAndPairs) {
  // The fake has to exist before the first send, because without a runtime events are dropped.
  bodytest::FakeHeadsetRuntime runtime;
  auto event = Event::create("velmon_people_sdk");
  event->addString("event_type", "context_created");
  event->addInt("lipSyncMode", 2);
  EXPECT_TRUE(KYXPeople::Util::sendEvent(std::move(event)));
  KYXBody::emitFailureEvent("body_calibrate_failed", -3);
  KYXBody::emitContextCreated("context_created", 77, 1, 2, true);
  KYXBody::emitApiCallCount("kyxBody_GetVisemes", 12);
  KYXBody::emitLifecycleEvent("context_destroyed_lipsync");
  const auto events = runtime.takeEvents();
  // One event sent directly and four from the emit helpers, recorded in the order of the calls.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].name, "velmon_people_sdk");
  EXPECT_THAT(events[0].pairs, ElementsAre(Pair("event_type", "context_created"), Pair("lipSyncMode", "2")));
  EXPECT_THAT(events[1].pairs, ElementsAre(Pair("event_type", "body_calibrate_failed"), Pair("event_param", "-3")));
  EXPECT_THAT(events[2].keys(), ElementsAre("event_type", "bodyapi_session_id", "lipSyncMode", "bodyTrackingMode",
                                            "auto_calibration_enabled"));
  EXPECT_EQ(events[2].value("auto_calibration_enabled"), "1");
  EXPECT_EQ(events[3].name, "velmon_avatar_lipsync_periodic_events");
  EXPECT_THAT(events[3].pairs, ElementsAre(Pair("api_name", "kyxBody_GetVisemes"), Pair("api_call_count", "12")));
  EXPECT_THAT(events[4].pairs, ElementsAre(Pair("event_type", "context_destroyed_lipsync")));
}

TEST(TelemetryEvent, WallClockGivesWholeSeconds) {
  const int64_t now = KYXPeople::Util::wallClockSeconds();
  EXPECT_GT(now, 1600000000);
}

// Both members outlive the sessions declared inside a test body, so a session's final flush still
// finds the runtime and the clock.
class SessionTest : public ::testing::Test {
 protected:
  bodytest::FakeHeadsetRuntime runtime;
  testkit::ManualClock clock;
};

TEST_F(SessionTest, StatisticsFollowTheSelectionRules) {
  // Percentiles fit the sorted sample at index n * p, rounded down: for four samples p50 is index
  // 2, so 30, and p95 is index 3, so 40. The average is rounded, not cut off: 210 / 20 = 10.5
  // becomes 11.
  const struct {
    std::vector<int64_t> samples;
    std::string count, max, p50, p95, avg;
  } cases[] = {
      {{10, 20, 30, 40}, "4", "40", "30", "40", "25"},
      {{7}, "1", "7", "7", "7", "7"},
      {[] {
         std::vector<int64_t> v(20);
         // Filling from the back gives 20 down to 1, so the percentiles come out right only if the
         // samples are sorted first.
         std::iota(v.rbegin(), v.rend(), 1);
         return v;
       }(),
       "20", "20", "11", "20", "11"},
  };
  for (const auto& c : cases) {
    KYXBody::TelemetrySession session("velmon_people_sdk", "stats", 4320, clock);
    EXPECT_TRUE(session.addLatencyKey("solve", "bt_solve").second);
    // Registering a key twice is refused and the first label stays, as the bt_solve names in the
    // event show.
    EXPECT_FALSE(session.addLatencyKey("solve", "other").second);
    EXPECT_FALSE(session.addLatencySample("absent", 1));
    // Time that passes before the first sample must not count towards the duration.
    clock.advance(std::chrono::nanoseconds(1000));
    for (int64_t s : c.samples) {
      EXPECT_TRUE(session.addLatencySample("solve", s));
      // The clock also moves on after the last sample, yet the duration runs from first to last
      // sample: four samples give 3 * 500 = 1500.
      clock.advance(std::chrono::nanoseconds(500));
    }
    session.frameCounter() = 9;
    session.flush();
    EXPECT_EQ(session.frameCounter(), 0);
    EXPECT_EQ(session.startTime(), 0);
    const auto events = runtime.takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_THAT(events[0].pairs,
                ElementsAre(Pair("event_type", "stats"), Pair("bt_solve_num_frames", c.count), Pair("bt_solve_max_ns", c.max),
                            Pair("bt_solve_p50_ns", c.p50), Pair("bt_solve_p95_ns", c.p95), Pair("bt_solve_avg_ns", c.avg),
                            Pair("duration_ns", std::to_string(500 * (c.samples.size() - 1)))));
    // Flushing empties the samples but leaves the key registered for the next interval.
    EXPECT_TRUE(session.latencyKeys().at("solve").samples.empty());
  }
}

TEST_F(SessionTest, AFilterAddsPairsAndOnlySamplesMakeItSend) {
  KYXBody::TelemetrySession session("velmon_people_sdk", "stats", 4320, clock);
  session.addLatencyKey("a", "a");
  // Returning false does not hold back an event that has samples; it just gives no reason of its
  // own to send.
  session.setFilter([](Event& event) {
    event.addInt64("bodyapi_session_id", 5);
    return false;
  });
  // No samples and a filter that returns false: nothing goes out.
  session.flush();
  EXPECT_TRUE(runtime.takeEvents().empty());
  session.addLatencySample("a", 3);
  session.flush();
  auto events = runtime.takeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].value("bodyapi_session_id"), "5");
  // Returning true sends the event even though the previous flush used up the samples.
  session.setFilter([](Event&) { return true; });
  session.flush();
  EXPECT_EQ(runtime.takeEvents().size(), 1u);
}

TEST_F(SessionTest, DestructionFlushesTheLastSamples) {
  {
    // The inner scope ends the session's life before the events are read, so its destructor has to
    // do the flush.
    KYXBody::TelemetrySession session("velmon_people_sdk", "stats", 4320, clock);
    session.addLatencyKey("a", "lat");
    session.addLatencySample("a", 42);
  }
  const auto events = runtime.takeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].value("lat_max_ns"), "42");
}

}  // namespace

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "telemetry/app_guid.h"
#include "telemetry/telemetry.h"
#include "telemetry/telemetry_worker.h"

namespace {

using namespace tacx::telemetry;

TEST(AppGuid, FollowsTheGenerator) {
  EXPECT_EQ(generateAppGuid(0), "6656aa1f6ad4775adaf95ac61b87a5f");
  EXPECT_EQ(generateAppGuid(1), "46b52dfb1e23ef547f6af5df37cc71e1");
}

// Collects what it is handed.
struct Recorder final : IEventProcessor {
  std::vector<std::string>* events;
  explicit Recorder(std::vector<std::string>* events) : events(events) {}
  void beginEvent(std::string_view name) override { events->emplace_back(name); }
  void addValue(std::string_view, tacx::data_source::AttributeValue) override {}
  std::int32_t endEvent() override { return 1; }
};

struct Registry : ::testing::Test {
  TelemetryRegistry registry;
  void SetUp() override { buildEvents(registry, "guid"); }
};

TEST_F(Registry, UsesCountAndFlagTheTwinUntilReported) {
  EXPECT_EQ(registry.recordUse(kFeatureUsedEvent, "poke_count"), 2);
  EXPECT_EQ(registry.recordUse(kFeatureUsedEvent, "poke_count"), 2);
  auto values = registry.currentValues(kFeatureUsedEvent);
  EXPECT_EQ(std::get<std::int32_t>(values["poke_count"]), 2);
  EXPECT_TRUE(std::get<bool>(registry.currentValues("velmon_tacx_feature_used_essential_event")["poke_flag"]));
  EXPECT_EQ(std::get<std::string>(values["app_tacx_guid"]), "guid");
  std::vector<std::string> events;
  Recorder recorder(&events);
  EXPECT_EQ(registry.processPending(recorder), 1);
  EXPECT_EQ(events.size(), 2u);  // the event and its twin; the idle initialised event is not reported
  registry.resetPending();
  EXPECT_EQ(std::get<std::int32_t>(registry.currentValues(kFeatureUsedEvent)["poke_count"]), 0);
  EXPECT_FALSE(std::get<bool>(registry.currentValues("velmon_tacx_feature_used_essential_event")["poke_flag"]));
  EXPECT_EQ(registry.processPending(recorder), 2);
}

TEST_F(Registry, RefusesUnknownEventsAndOverwrites) {
  EXPECT_EQ(registry.recordUse("nothing", "x"), -3);
  EXPECT_EQ(registry.setDefault("nothing", "x", 1), -3);
  EXPECT_EQ(registry.setEssentialEvent(kFeatureUsedEvent, "other"), -2);
  EXPECT_EQ(registry.mapAttribute(kFeatureUsedEvent, "poke_count", "x"), -2);
  // An attribute without a default is counted and never reset.
  registry.recordUse(kFeatureUsedEvent, "extra");
  registry.resetPending();
  EXPECT_EQ(std::get<std::int32_t>(registry.currentValues(kFeatureUsedEvent)["extra"]), 1);
}

TEST(TelemetryWorker, ReportsAtOnceAndStopsWithoutWaitingOutItsPeriod) {
  TelemetryRegistry registry;
  buildEvents(registry, "guid");
  registry.recordUse(kInitializedEvent, "hand_filter_oneeuro");
  std::mutex mutex;
  std::condition_variable reported;
  std::vector<std::string> events;
  TelemetryWorker worker(&registry, 60.0f, [&]() -> std::unique_ptr<IEventProcessor> {
    struct Signalling final : IEventProcessor {
      std::mutex& mutex;
      std::condition_variable& reported;
      std::vector<std::string>& events;
      Signalling(std::mutex& m, std::condition_variable& r, std::vector<std::string>& e)
          : mutex(m), reported(r), events(e) {}
      void beginEvent(std::string_view name) override {
        std::lock_guard lock(mutex);
        events.emplace_back(name);
      }
      void addValue(std::string_view, tacx::data_source::AttributeValue) override {}
      std::int32_t endEvent() override {
        reported.notify_all();
        return 1;
      }
    };
    return std::make_unique<Signalling>(mutex, reported, events);
  });
  ASSERT_TRUE(worker.start());
  {
    std::unique_lock lock(mutex);
    reported.wait(lock, [&] { return events.size() >= 2; });
  }
  worker.stop();  // returns at once although the period is 60 s
  EXPECT_FALSE(registry.isPending(kInitializedEvent));
}

TEST(Telemetry, RecordingStartsTheProcessWorker) {
  EXPECT_EQ(recordFeatureEvent("nothing", "x"), -3);
  EXPECT_EQ(recordFeatureEvent(kFeatureUsedEvent, "ray_count"), 2);
  EXPECT_EQ(ensureStarted(), 1);
}

}  // namespace

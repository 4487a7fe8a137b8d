/*
 * Checks what the library reports to a fake headset runtime: context lifecycle events, call
 * counts, latency statistics, and the background thread that serves the counters. The runtime
 * collects events until takeEvents hands them over, so tests drain it first and then look only at
 * what the calls under test produced. Call counts come out when the context is destroyed,
 * statistics when a window of 4320 pose requests is full.
 */
#include "kyx_body.h"

#include "body_api_fixture.h"
#include "fake_runtime.h"
#include "testkit/thread_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testing::Contains;

// Threads of this process that carry the counter thread's name (cut to 15 characters),
// once their count is the one expected.
int counterThreads(int expected) { return testkit::threadsNamedOnce("LipSyncPeriodic", expected); }

class BodyApiTelemetry : public bodyapitest::BodyApiFixture {
 protected:
  // An event is named by its event_type value where it has one, otherwise by its own name.
  std::vector<std::string> names(const std::vector<bodytest::RecordedEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.value("event_type") != "<absent>" ? e.value("event_type") : e.name);
    return out;
  }
  bodytest::FakeHeadsetRuntime runtime;
};

TEST_F(BodyApiTelemetry, LifecycleAndCallCountEvents) {
  runtime.takeEvents();
  const kyxBodyHandle handle = create(1, 1);
  auto created = names(runtime.takeEvents());
  EXPECT_THAT(created, Contains("context_created_lipsync"));
  EXPECT_THAT(created, Contains("context_created"));

  const int16_t samples[160] = {};
  // Neither handle belongs to a context, yet both calls count as attempts: with the good one below
  // that makes 3 calls and 1 success.
  EXPECT_EQ(api.FeedAudio(0, 0, samples, 160), 3u);
  EXPECT_EQ(api.FeedAudio(handle + 5, 0, samples, 160), 3u);
  EXPECT_EQ(api.FeedAudio(handle, 0, samples, 160), 0u);
  float visemes[15], laughter;
  uint64_t count = 15;
  EXPECT_EQ(api.GetVisemes(handle, visemes, &count, &laughter), 0u);
  uint64_t names15 = 0;
  // This call takes no handle, but its two uses still appear in the counts sent when the context
  // ends.
  EXPECT_STREQ(api.GetVisemeNames(&names15)[14], "ou");
  EXPECT_EQ(names15, 15u);
  EXPECT_STREQ(api.GetVisemeNames(nullptr)[0], "SIL");

  EXPECT_EQ(api.DestroyContext(handle), 0u);
  const auto events = runtime.takeEvents();
  std::vector<std::pair<std::string, std::string>> counts;
  for (const auto& e : events) {
    if (e.value("api_name") != "<absent>") counts.emplace_back(e.value("api_name"), e.value("api_call_count"));
  }
  const std::vector<std::pair<std::string, std::string>> expected{
      {"kyxBody_FeedAudio", "3"},      {"kyxBody_FeedAudio_Success", "1"},     {"kyxBody_GetVisemes", "1"},
      {"kyxBody_GetVisemes_Success", "1"}, {"kyxBody_GetVisemeNames", "2"}, {"kyxBody_GetVisemeNames_Success", "2"}};
  // Compares order as well as numbers: every call comes directly before its _Success entry.
  EXPECT_EQ(counts, expected);
  const auto destroyed = names(events);
  EXPECT_THAT(destroyed, Contains("context_destroyed_lipsync"));
  EXPECT_THAT(destroyed, Contains("context_destroyed"));
}

// A context without body tracking still has its controller integration, so its end
// is reported too.
TEST_F(BodyApiTelemetry, AContextWithoutBodyTrackingReportsItsDestruction) {
  const kyxBodyHandle handle = create(1, 0);
  // Drops the creation events, so that what is found below comes from the destruction.
  runtime.takeEvents();
  EXPECT_EQ(api.DestroyContext(handle), 0u);
  const auto destroyed = names(runtime.takeEvents());
  EXPECT_THAT(destroyed, Contains("context_destroyed_lipsync"));
  EXPECT_THAT(destroyed, Contains("context_destroyed"));
}

TEST_F(BodyApiTelemetry, OneStatisticsEventPerWindowOfRequests) {
  const kyxBodyHandle handle = create(0, 1, 3);
  api.SetQuilletSyntheticPoseEnabled(handle, false);
  kyxBodyThreePointInput in{};
  in.head = {{0.0f, 1.6f, 0.0f}, {0, 0, 0, 1}, {1, 1, 1}};
  in.headValid = 1;
  in.leftController = {{0.3f, 1.0f, 0.2f}, {0, 0, 0, 1}, {1, 1, 1}};
  in.rightController = {{-0.3f, 1.0f, 0.2f}, {0, 0, 0, 1}, {1, 1, 1}};
  in.leftState.active = in.rightState.active = 1;
  ASSERT_EQ(api.FeedInput(handle, 0, &in, sizeof in), 0u);
  runtime.takeEvents();
  kyxBodyPose pose;
  // One request short of a full window, so nothing may be reported yet; the 4320th request sends
  // the event.
  for (int i = 0; i < 4319; ++i) ASSERT_EQ(api.GetPose(handle, &pose), 0u);
  EXPECT_TRUE(runtime.takeEvents("stats").empty());
  ASSERT_EQ(api.GetPose(handle, &pose), 0u);
  const auto stats = runtime.takeEvents("stats");
  ASSERT_EQ(stats.size(), 1u);
  EXPECT_EQ(stats[0].value("bodyapi_latency_num_frames"), "4320");
  EXPECT_EQ(stats[0].value("3pt_body_latency_num_frames"), "4320");
  // Measured times and session ids vary from run to run, so only their presence is checked.
  EXPECT_NE(stats[0].value("modality_latency_p95_ns"), "<absent>");
  EXPECT_NE(stats[0].value("bodyapi_session_id"), "<absent>");
  ASSERT_EQ(api.GetPose(handle, &pose), 0u);  // the 4321st opens a new window
  EXPECT_TRUE(runtime.takeEvents("stats").empty());
}

TEST_F(BodyApiTelemetry, HandSynthesisLatencyIsSampledWhileItRuns) {
  const kyxBodyHandle handle = create(0, 1, 3);
  kyxBodyThreePointInput in{};
  in.head = {{0.0f, 1.6f, 0.0f}, {0, 0, 0, 1}, {1, 1, 1}};
  in.headValid = 1;
  in.leftController = {{0.3f, 1.0f, 0.2f}, {0, 0, 0, 1}, {1, 1, 1}};
  in.rightController = {{-0.3f, 1.0f, 0.2f}, {0, 0, 0, 1}, {1, 1, 1}};
  in.leftState.active = in.rightState.active = 1;
  ASSERT_EQ(api.FeedInput(handle, 0, &in, sizeof in), 0u);
  runtime.takeEvents();
  kyxBodyPoseV2 pose;
  // Synthesis is left on here, unlike in the test above, so each of the 4320 requests adds a
  // synthesis sample. V2 requests fill the window just as V1 requests do.
  for (int i = 0; i < 4320; ++i) ASSERT_EQ(api.GetPoseV2(handle, &pose), 0u);
  const auto stats = runtime.takeEvents("stats");
  ASSERT_EQ(stats.size(), 1u);
  EXPECT_EQ(stats[0].value("quillet_latency_num_frames"), "4320");
}

TEST_F(BodyApiTelemetry, AnyReleaseStopsTheCounterThread) {
  // The count covers the whole process, so the test needs to start with no such thread left by an
  // earlier one.
  EXPECT_EQ(counterThreads(0), 0);
  const kyxBodyHandle first = create(0, 0);
  const kyxBodyHandle second = create(0, 0);
  // Two contexts share a single thread.
  EXPECT_EQ(counterThreads(1), 1);
  EXPECT_EQ(api.DestroyContext(first), 0u);
  EXPECT_EQ(counterThreads(0), 0);  // though a context remains
  // Creating a context starts the thread again after a release stopped it. The handle is not kept,
  // so this context still exists when Shutdown is called.
  create(0, 0);
  EXPECT_EQ(counterThreads(1), 1);
  EXPECT_EQ(api.DestroyContext(second), 0u);
  EXPECT_EQ(api.Shutdown(), 0u);
  EXPECT_EQ(counterThreads(0), 0);
}

}  // namespace

/*
 * Checks which events TrackingEvents sends, at what moment, and with which keys in which order. A
 * solver reset goes out within the call. Heuristic samples are gathered into one episode per
 * reason, which ends at a gap or on destruction, and calibration samples are folded into a single
 * summary sent on destruction. The fake runtime collects the events and takeEvents empties it, so
 * each check sees what was sent since the last take.
 */
#include "bodytracking/tracking_events.h"

#include "fake_runtime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace KYXBodyTracking {
namespace {

using ::testing::ElementsAre;

// The runtime belongs to the fixture and so outlives the TrackingEvents objects of the test
// bodies, whose destructors still send.
class TrackingEventsTest : public ::testing::Test {
 protected:
  bodytest::FakeHeadsetRuntime runtime;
};

TEST_F(TrackingEventsTest, SolverResetsAreSentAtOnceWithTheirReasonNames) {
  TrackingEvents events("velmon_people_sdk", 1700000000, 2);
  // Code 7 has no name of its own and shows the fallback, "unknown".
  const std::pair<int32_t, const char*> reasons[] = {{0, "manual"}, {1, "calib"}, {2, "marker_jump"}, {7, "unknown"}};
  for (const auto& [code, name] : reasons) {
    events.solverReset(1700000005, 42, code);
    const auto sent = runtime.takeEvents();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "velmon_people_sdk");
    EXPECT_THAT(sent[0].keys(), ElementsAre("event_type", "bt_session_id", "reason", "time", "frame"));
    EXPECT_EQ(sent[0].value("event_type"), "bt_solver_reset");
    EXPECT_EQ(sent[0].value("bt_session_id"), "1700000000");
    EXPECT_EQ(sent[0].value("reason"), name);
    EXPECT_EQ(sent[0].value("frame"), "42");
  }
}

TEST_F(TrackingEventsTest, ConsecutiveFramesFormOneEpisodeSentOnTheNextGap) {
  TrackingEvents events("velmon_people_sdk", 1, 2);
  // The arguments are time in seconds, frame, reason code and value. Frames 10, 11 and 12 follow
  // on from each other, so the three values 12, 14 and 16 give average 14, minimum 12 and maximum
  // 16, and seconds 100 to 101 give duration 1.
  events.recordHeuristic(100, 10, 2, 12.0f);
  events.recordHeuristic(100, 11, 2, 14.0f);
  events.recordHeuristic(101, 12, 2, 16.0f);
  EXPECT_TRUE(runtime.takeEvents().empty());
  // Frame 20 does not follow frame 12: it closes the open episode and starts the next. Its value
  // of 30 belongs to the new one, so the maximum sent stays 16.
  events.recordHeuristic(103, 20, 2, 30.0f);
  auto sent = runtime.takeEvents();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_THAT(sent[0].keys(), ElementsAre("bt_session_id", "event_type", "reason", "heuristic_avg", "heuristic_min",
                                          "heuristic_max", "start_time", "end_time", "duration", "start_frame", "end_frame"));
  EXPECT_EQ(sent[0].value("event_type"), "bt_broken_pose");
  EXPECT_EQ(sent[0].value("reason"), "head_pos");
  EXPECT_EQ(sent[0].value("heuristic_avg"), "14.000000");
  EXPECT_EQ(sent[0].value("heuristic_min"), "12.000000");
  EXPECT_EQ(sent[0].value("heuristic_max"), "16.000000");
  EXPECT_EQ(sent[0].value("duration"), "1");
  EXPECT_EQ(sent[0].value("start_frame"), "10");
  EXPECT_EQ(sent[0].value("end_frame"), "12");
  // The new episode opened at frame 20 is one frame long: a gap drops it.
  events.recordHeuristic(104, 30, 2, 1.0f);
  EXPECT_TRUE(runtime.takeEvents().empty());
  // Episodes of other reasons run apart.
  events.recordHeuristic(104, 31, 1, -200.0f);
  events.recordHeuristic(104, 32, 9, 0.0f);
  EXPECT_TRUE(runtime.takeEvents().empty());
}

TEST_F(TrackingEventsTest, DestructionFlushesLongEpisodesAndTheCalibrationSummary) {
  {
    TrackingEvents events("velmon_people_sdk", 5, 2);
    // Three frames in a row exceed the minimum of 2, so the destructor sends them; the single
    // frame of reason 4 below is dropped. With the summary that makes two events.
    for (int64_t frame = 1; frame <= 3; ++frame) events.recordHeuristic(10, frame, 6, 2.0f);
    events.recordHeuristic(10, 7, 4, 0.05f);
    // The last two arguments are height and wingspan. The summary keeps the reason of the first
    // sample and drops the later ones.
    events.addCalibrationSample(50, 3, "auto calibration update", 161.0f, 154.0f);
    events.addCalibrationSample(51, 4, "ignored reason", 170.0f, 150.0f);
    events.addCalibrationSample(52, 5, "x", 170.0f, 160.0f);
    EXPECT_TRUE(runtime.takeEvents().empty());
  }
  const auto sent = runtime.takeEvents();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].value("reason"), "solver");
  const auto& summary = sent[1];
  EXPECT_THAT(summary.keys(),
              ElementsAre("bt_session_id", "event_type", "reason", "max_height", "max_height_time", "max_height_frame",
                          "min_height", "min_height_time", "min_height_frame", "max_wingspan", "max_wingspan_time",
                          "max_wingspan_frame", "min_wingspan", "min_wingspan_time", "min_wingspan_frame", "final_height",
                          "final_wingspan", "final_time", "final_frame"));
  EXPECT_EQ(summary.value("event_type"), "bt_calibration");
  EXPECT_EQ(summary.value("reason"), "auto calibration update");
  // The measured sizes are sent as -1; the extremes show just through their times and frames.
  for (const char* key : {"max_height", "min_height", "max_wingspan", "min_wingspan", "final_height", "final_wingspan"})
    EXPECT_EQ(summary.value(key), "-1.000000") << key;
  EXPECT_EQ(summary.value("max_height_frame"), "4");  // the earliest of the two tallest
  EXPECT_EQ(summary.value("min_height_time"), "50");
  EXPECT_EQ(summary.value("max_wingspan_frame"), "5");
  // The wingspans are 154, 150 and 160, so the smallest is at frame 4 and the largest at frame 5.
  EXPECT_EQ(summary.value("min_wingspan_frame"), "4");
  EXPECT_EQ(summary.value("final_frame"), "5");
}

// The inner block ends the object's life before takeEvents, since its destructor sends the
// episode. With a minimum of 2 the same single frame would be dropped.
TEST_F(TrackingEventsTest, AMinimumOfZeroSendsSingleFrames) {
  { TrackingEvents events("velmon_people_sdk", 5, 0);
    events.recordHeuristic(10, 3, 5, 0.04f); }
  const auto sent = runtime.takeEvents();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].value("reason"), "body_collision");
}

}  // namespace
}  // namespace KYXBodyTracking

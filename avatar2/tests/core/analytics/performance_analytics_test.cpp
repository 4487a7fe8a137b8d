/*
 * Exercises PerformanceAnalytics directly, with captured log lines, a recording sink for sent
 * events and a manual clock. Calls follow the order enable, registerMetric, begin, updateMetric,
 * end; immediate metrics go out through sendMetric with or without an open report. Closing a
 * report clears what was fed and moves the report id on, and several tests read that id back from
 * the sent records.
 */
#include "core/analytics/performance_analytics.h"

#include <gtest/gtest.h>

#include <chrono>

#include "log_lines.h"
#include "recording_analytics_logger.h"
#include "testkit/manual_clock.h"

namespace {

using namespace avatar::analytics;
using testing_telemetry::Field;
using testing_telemetry::LogLines;
using testing_telemetry::RecordingAnalyticsLogger;
using logger::Level;

// The event name under which metric values are sent; the tests filter the sink by it.
constexpr const char* kRecord = "velmon_avatar_sdk_perf_metrics_test";

class Analytics : public ::testing::Test {
 protected:
  LogLines log;
  testkit::ManualClock clock;
  RecordingAnalyticsLogger sink;
  // Declared last because it is given the sink and the clock: members are built in order and
  // destroyed in reverse, so both outlive it. The log capture is likewise in place before the
  // constructor runs.
  PerformanceAnalytics analytics{"24.0.0.232.243", "client 1.2", &sink, clock};

  // Lists metric names in sending order. Every record must carry a metric_name field, since the
  // result of find() is dereferenced directly.
  std::vector<std::string> sentNames() const {
    std::vector<std::string> names;
    for (const auto& event : sink.named(kRecord)) names.push_back(event.find("metric_name")->value);
    return names;
  }
};

TEST_F(Analytics, RegistrationNeedsAnalyticsEnabled) {
  EXPECT_FALSE(analytics.isEnabled());
  EXPECT_EQ(analytics.registerMetric("m", Aggregated, RunningPercentile), kInvalidMetricId);
  EXPECT_TRUE(log.has(Level::Critical, "Performance Analytics is not enabled"));
  // While disabled, the whole sequence is accepted and sends nothing, not even for the built-in
  // metric 8.
  analytics.begin();
  analytics.sendMetric(8, 1.0, "", "");
  analytics.end(kLogSummaries | kSendSummaries, "c");
  EXPECT_TRUE(sink.events.empty());
}

TEST_F(Analytics, HostMetricsCountFrom32768AfterTheBuiltIns) {
  analytics.enable("app", 0);
  EXPECT_TRUE(analytics.isEnabled());
  EXPECT_TRUE(log.has(Level::Info, "Performance analytics has been enabled"));
  // Ids below 32768 are left to built-in metrics, such as 8 used below, so host registrations do
  // not shift them.
  EXPECT_EQ(analytics.registerMetric("first", Aggregated, RunningAverage), 32768);
  EXPECT_EQ(analytics.registerMetric("second", Immediate, NoAggregation), 32769);
  // No begin() is needed: an immediate metric is sent at once.
  analytics.sendMetric(8, 1.5, "", "");
  EXPECT_EQ(sentNames(), std::vector<std::string>{"AvatarCDNFetchTimeS"});
  EXPECT_TRUE(log.has(Level::Info, "Sending metric AvatarCDNFetchTimeS = 1.500000"));
}

TEST_F(Analytics, RefusedRegistrations) {
  analytics.enable("app", 0);
  struct Case {
    std::int32_t type, algorithm;
    const char* message;
  } cases[] = {
      {2, RunningPercentile, "Metric type 2 is not valid"},
      {-1, RunningPercentile, "Metric type -1 is not valid"},
      {Aggregated, 2, "Aggregation algorithm 2 is not valid"},
      // An aggregated metric without an aggregator could never be summarised.
      {Aggregated, NoAggregation, "Aggregation algorithm -1 is not valid"},
  };
  // The captured log keeps growing through the loop, but the four messages differ, so an earlier
  // row cannot satisfy a later one.
  for (const Case& c : cases) {
    EXPECT_EQ(analytics.registerMetric("m", c.type, c.algorithm), kInvalidMetricId);
    EXPECT_TRUE(log.has(Level::Critical, c.message)) << c.message;
  }
  // Refusals use up no ids: after four of them the first accepted metric still gets 32768.
  EXPECT_EQ(analytics.registerMetric("m", Aggregated, RunningPercentile), 32768);
}

TEST_F(Analytics, ReportsSummariseOnlyWhatWasFedWhileOpen) {
  analytics.enable("app", 0);
  const MetricId id = analytics.registerMetric("frame", Aggregated, RunningPercentile);
  analytics.updateMetric(id, 100);  // no report open: ignored
  analytics.begin();
  for (double value : {1, 2, 3, 4}) analytics.updateMetric(id, value);
  analytics.end(kLogSummaries | kSendSummaries, "run one");
  EXPECT_TRUE(log.has(Level::Info, "Reporting all metrics"));
  EXPECT_TRUE(log.has(Level::Info, "Report comment: run one"));
  // The maximum is 4 and not 100, which shows that the value fed before begin() was dropped.
  EXPECT_TRUE(log.has(Level::Info, "Metric: frame_max = 4.000000"));
  // One aggregated metric with percentiles expands to eight records, in this order; later checks
  // index into it, with 1 for the maximum and 2 for the minimum.
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"frame_avg", "frame_max", "frame_min", "frame_p05", "frame_p25",
                                                   "frame_p50", "frame_p75", "frame_p95"}));
  sink.events.clear();
  analytics.begin();
  analytics.updateMetric(id, 9);
  analytics.end(kSendSummaries, "run two");
  const auto events = sink.named(kRecord);
  ASSERT_EQ(events.size(), 8u);
  EXPECT_EQ(events[1].find("value")->value, "9");
  // Ids start at 0 and go up as a report closes, so the second report carries 1.
  EXPECT_EQ(events[1].find("report_id")->value, "1");
}

TEST_F(Analytics, EndWithoutFlagsOnlyResetsAndCounts) {
  analytics.enable("app", 0);
  const MetricId id = analytics.registerMetric("frame", Aggregated, RunningPercentile);
  analytics.begin();
  analytics.updateMetric(id, 5);
  const auto linesBefore = log.lines.size();
  // Flags of 0 write and send nothing, yet the report is closed and its values are dropped.
  analytics.end(0, "quiet");
  EXPECT_EQ(log.lines.size(), linesBefore);
  EXPECT_TRUE(sink.events.empty());
  analytics.end(kSendSummaries, "closed already");  // no report open: nothing
  analytics.begin();
  analytics.end(kSendSummaries, "nothing fed");
  // Had the 5 from the first report survived, this second report would have sent a summary of it.
  EXPECT_TRUE(sink.events.empty());
  analytics.sendMetric(8, 2.0, "", "");
  // Two reports were closed, so the id went from 0 to 1 to 2. The end() without an open report did
  // not count, or this would be 3.
  EXPECT_EQ(sink.events.at(0).find("report_id")->value, "2");
}

TEST_F(Analytics, WindowSizeZeroKeeps27000Values) {
  analytics.enable("app", 0);
  const MetricId id = analytics.registerMetric("m", Aggregated, RunningPercentile);
  analytics.begin();
  // One value more than the window holds: feeding 27001 pushes out the 1, so the smallest value
  // left is 2.
  for (int value = 1; value <= 27001; ++value) analytics.updateMetric(id, value);
  analytics.end(kSendSummaries, "window");
  EXPECT_EQ(sink.named(kRecord).at(2).find("value")->value, "2");  // m_min: the first value fell out
}

TEST_F(Analytics, TypeMismatchesAndUnknownIdsAreLoggedAndIgnored) {
  analytics.enable("app", 0);
  // Opened first so that the updates below are not simply ignored for lack of a report.
  analytics.begin();
  // Sending needs type 1 (immediate) and updating needs type 0 (aggregated). Metric 0 is
  // aggregated and metric 8 is immediate, so each is passed to the wrong call here.
  analytics.sendMetric(0, 1.0, "", "");
  EXPECT_TRUE(log.has(Level::Critical, "Metric AppFramesPerSecond is expected to have type 1, while it's actually 0"));
  analytics.updateMetric(8, 1.0);
  EXPECT_TRUE(log.has(Level::Critical, "Metric AvatarCDNFetchTimeS is expected to have type 0, while it's actually 1"));
  analytics.updateMetric(12345, 1.0);
  EXPECT_TRUE(log.has(Level::Critical, "Metric with identifier 12345 doesn't exist"));
  const auto linesBefore = log.lines.size();
  // The id that a refused registration returns is ignored silently, unlike an unknown id such as
  // 12345, so a host that keeps using it does not fill the log.
  analytics.updateMetric(kInvalidMetricId, 1.0);
  EXPECT_EQ(log.lines.size(), linesBefore);
  EXPECT_TRUE(sink.events.empty());
}

TEST_F(Analytics, RecordFieldsInOrder) {
  analytics.enable("my test", 0);
  analytics.sendMetric(8, 0.25, "", "{\"k\":1}");
  ASSERT_EQ(sink.events.size(), 1u);
  const auto& event = sink.events[0];
  EXPECT_EQ(event.name, kRecord);
  EXPECT_EQ(event.flag, 0);
  // Stops the test on a wrong count, because the loop and the checks below index the fields. An
  // empty comment adds no field, which is why there are nine.
  ASSERT_EQ(event.fields.size(), 9u);
  const std::vector<std::pair<std::string, std::string>> kinds{
      {"string", "test_name"},    {"string", "metric_name"}, {"double", "value"},
      {"int32", "report_id"},     {"string", "sdk_version"}, {"string", "client_version"},
      {"int32", "client_type"},   {"string", "device_os_build"}, {"cstring", "payload"}};
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(event.fields[i].kind, kinds[i].first);
    EXPECT_EQ(event.fields[i].key, kinds[i].second);
  }
  EXPECT_EQ(event.fields[0].value, "my test");
  EXPECT_EQ(event.fields[5].value, "client 1.2");
  EXPECT_EQ(event.fields[6].value, "1");
  EXPECT_EQ(event.fields[8].value, "{\"k\":1}");
}

TEST_F(Analytics, CommentJoinsTheTags) {
  analytics.enable("app", 0);
  const auto commentOf = [&](const char* comment) {
    sink.events.clear();
    analytics.sendMetric(8, 1.0, comment, "");
    const Field* field = sink.events.at(0).find("comment");
    return field != nullptr ? field->value : std::string("<none>");
  };
  EXPECT_EQ(commentOf(""), "<none>");
  EXPECT_EQ(commentOf("abc"), "abc");
  analytics.addTag("RtRig");
  // Adding a tag again changes nothing: RtRig is listed once below.
  analytics.addTag("RtRig");
  EXPECT_EQ(commentOf(""), "Features: RtRig");
  EXPECT_EQ(commentOf("abc"), "abc, Features: RtRig");
  analytics.addTag("Other");
  // Tags keep the order in which they were added; sorted by name, Other would come first.
  EXPECT_EQ(commentOf(""), "Features: RtRig, Other");
}

TEST(AnalyticsWithoutLogger, SaysReportsCannotBeSent) {
  LogLines log;
  // The notice is logged during construction, so the log capture must exist before this line.
  PerformanceAnalytics analytics("v", "c", nullptr);
  EXPECT_TRUE(log.has(Level::Info, "Telemetry facet is not available, note that reporting perf counters will not be supported."));
  analytics.enable("app", 0);
  analytics.enable("again", 5);
  analytics.sendMetric(8, 1.0, "", "");  // logged, sent nowhere
  EXPECT_TRUE(log.has(Level::Info, "Sending metric AvatarCDNFetchTimeS = 1.000000"));
}

}  // namespace

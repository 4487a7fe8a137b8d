/*
 * Calls the exported performance analytics functions through pointers that the fixture looks up
 * before each test. The tests cover a system that was not started, single bad arguments on a
 * started one, and the whole path of enabling, registering, feeding and reporting. Outcomes are
 * read from two places: the returned result code and the log text searched with logged().
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Analytics.h"

namespace {

class AnalyticsExports : public Avatar2Abi {
 public:
  void SetUp() override {
    Avatar2Abi::SetUp();
    enable = AVATAR2_EXPORT(kyxAvatar2PerformanceAnalytics_Enable);
    registerMetric = AVATAR2_EXPORT(kyxAvatar2PerformanceAnalytics_RegisterMetric);
    updateMetric = AVATAR2_EXPORT(kyxAvatar2PerformanceAnalytics_UpdateMetric);
    sendMetric = AVATAR2_EXPORT(kyxAvatar2PerformanceAnalytics_SendMetric);
    begin = AVATAR2_EXPORT(kyxAvatar2PerformanceAnalytics_Begin);
    end = AVATAR2_EXPORT(kyxAvatar2PerformanceAnalytics_End);
  }

  // decltype names the header's function without calling or linking to it, so the pointer types
  // follow the declared signatures while the addresses come only from SetUp().
  decltype(&kyxAvatar2PerformanceAnalytics_Enable) enable = nullptr;
  decltype(&kyxAvatar2PerformanceAnalytics_RegisterMetric) registerMetric = nullptr;
  decltype(&kyxAvatar2PerformanceAnalytics_UpdateMetric) updateMetric = nullptr;
  decltype(&kyxAvatar2PerformanceAnalytics_SendMetric) sendMetric = nullptr;
  decltype(&kyxAvatar2PerformanceAnalytics_Begin) begin = nullptr;
  decltype(&kyxAvatar2PerformanceAnalytics_End) end = nullptr;
};

TEST_F(AnalyticsExports, EveryEntryPointNeedsAStartedSystem) {
  // Starts at 5 so that the last check can tell an untouched out parameter from one that was reset
  // to 0.
  int32_t metric = 5;
  // No start() comes before this, so even well-formed text and sizes get NotInitialized.
  EXPECT_EQ(enable("app", 3, 0), kyxAvatar2Result_NotInitialized);
  EXPECT_EQ(registerMetric("m", 1, 0, 0, &metric), kyxAvatar2Result_NotInitialized);
  EXPECT_EQ(updateMetric(1, 1.0), kyxAvatar2Result_NotInitialized);
  EXPECT_EQ(sendMetric(1, 1.0, nullptr, 0, nullptr, 0), kyxAvatar2Result_NotInitialized);
  EXPECT_EQ(begin(), kyxAvatar2Result_NotInitialized);
  EXPECT_EQ(end(1, "c", 1), kyxAvatar2Result_NotInitialized);
  EXPECT_EQ(metric, 5);
}

struct BadCall {
  const char* name;
  // Takes the fixture as an argument because the table of cases is built before any fixture
  // exists; the function pointers are filled in only by SetUp().
  std::function<kyxAvatar2Result(AnalyticsExports&)> call;
  const char* logged;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const BadCall& c, std::ostream* os) { *os << c.name; }

class AnalyticsBadParameters : public AnalyticsExports, public ::testing::WithParamInterface<BadCall> {};

TEST_P(AnalyticsBadParameters, NameTheFailedCondition) {
  // An unstarted system answers NotInitialized even to good arguments, so it has to be started
  // before BadParameter can be expected.
  start();
  EXPECT_EQ(GetParam().call(*this), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged(GetParam().logged)) << GetParam().logged;
}

// At namespace scope, so the captureless lambdas below can pass its address.
int32_t gMetric = 0;
const char kText[] = "text";

// Each row breaks one condition and expects that condition in the log. Optional texts go in pairs:
// a null pointer needs size 0 and a non-null one needs a size, so kText with 0 fails "payload ==
// nullptr" while nullptr with 4 fails "payload != nullptr". Analytics is not enabled for the
// register, send and end rows, so their arguments are checked even while it is off.
INSTANTIATE_TEST_SUITE_P(
    Checks, AnalyticsBadParameters,
    ::testing::Values(
        BadCall{"EnableNullName", [](AnalyticsExports& t) { return t.enable(nullptr, 3, 0); },
                "Bad parameter in kyxAvatar2PerformanceAnalytics_Enable. Required testAppName != nullptr"},
        BadCall{"EnableEmptyName", [](AnalyticsExports& t) { return t.enable(kText, 0, 0); },
                "Required testAppNameSize != 0"},
        BadCall{"RegisterNullName", [](AnalyticsExports& t) { return t.registerMetric(nullptr, 1, 1, 0, &gMetric); },
                "Required metricName != nullptr"},
        BadCall{"RegisterEmptyName", [](AnalyticsExports& t) { return t.registerMetric(kText, 0, 1, 0, &gMetric); },
                "Required metricNameSize != 0"},
        BadCall{"RegisterNoOut", [](AnalyticsExports& t) { return t.registerMetric(kText, 4, 1, 0, nullptr); },
                "Required metric != nullptr"},
        BadCall{"SendPayloadWithoutSize",
                [](AnalyticsExports& t) { return t.sendMetric(1, 0.0, nullptr, 0, kText, 0); },
                "Required payload == nullptr"},
        BadCall{"SendSizeWithoutPayload",
                [](AnalyticsExports& t) { return t.sendMetric(1, 0.0, nullptr, 0, nullptr, 4); },
                "Required payload != nullptr"},
        BadCall{"SendCommentWithoutSize",
                [](AnalyticsExports& t) { return t.sendMetric(1, 0.0, kText, 0, nullptr, 0); },
                "Required comment == nullptr"},
        BadCall{"SendSizeWithoutComment",
                [](AnalyticsExports& t) { return t.sendMetric(1, 0.0, nullptr, 2, nullptr, 0); },
                "Required comment != nullptr"},
        BadCall{"EndEmptyComment", [](AnalyticsExports& t) { return t.end(1, kText, 0); },
                "Required commentSize != 0"},
        BadCall{"EndNullComment", [](AnalyticsExports& t) { return t.end(1, nullptr, 3); },
                "Required comment != nullptr"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsExports, RegisteringBeforeEnableSucceedsWithTheInvalidId) {
  start();
  int32_t metric = 0;
  // Success does not mean that the metric exists: a caller has to compare the id with the invalid
  // one as well.
  EXPECT_EQ(registerMetric("m", 1, 1, 0, &metric), kyxAvatar2Result_Success);
  EXPECT_EQ(metric, kyxAvatar2MetricId_Invalid);
  EXPECT_TRUE(logged("Performance Analytics is not enabled"));
}

TEST_F(AnalyticsExports, TextsAreTakenByTheirSize) {
  start();
  ASSERT_EQ(enable("application", 3, 0), kyxAvatar2Result_Success);
  int32_t metric = 0;
  // The size decides, not the terminator: "abcdef" with size 3 registers as "abc", which the log
  // line of the send below shows.
  ASSERT_EQ(registerMetric("abcdef", 3, kyxAvatar2MetricType_Immediate, kyxAvatar2MetricAggregation_None, &metric),
            kyxAvatar2Result_Success);
  EXPECT_NE(metric, kyxAvatar2MetricId_Invalid);
  EXPECT_EQ(sendMetric(metric, 2.5, "comment", 4, nullptr, 0), kyxAvatar2Result_Success);
  EXPECT_TRUE(logged("Sending metric abc = 2.5"));
}

TEST_F(AnalyticsExports, AReportSummarisesAggregatedMetrics) {
  start();
  ASSERT_EQ(enable("app", 3, 0), kyxAvatar2Result_Success);
  int32_t metric = 0;
  ASSERT_EQ(registerMetric("frame", 5, kyxAvatar2MetricType_Aggregated, kyxAvatar2MetricAggregation_RunningPercentile,
                           &metric),
            kyxAvatar2Result_Success);
  // The report has to be open before values are fed, since updates outside a report are ignored.
  EXPECT_EQ(begin(), kyxAvatar2Result_Success);
  for (double value : {1.0, 2.0, 3.0}) EXPECT_EQ(updateMetric(metric, value), kyxAvatar2Result_Success);
  // Size 7 cuts the comment to "run one".
  EXPECT_EQ(end(kyxAvatar2AnalyticsEnd_LogSummaries, "run one and more", 7), kyxAvatar2Result_Success);
  EXPECT_TRUE(logged("Report comment: run one"));
  // The check above would also pass if the whole comment were logged; this one proves that it was
  // cut.
  EXPECT_FALSE(logged("run one and"));
  EXPECT_TRUE(logged("Metric: frame"));
}

}  // namespace

/*
 * Feeds load request events to the monitor by hand and reads what it reported from a recording
 * logger. A started request opens a marker under its request id, state updates add points to it,
 * and an end state closes it as a success or a failure. The other tests cover what happens when
 * the performance logger is absent, an id is repeated or the monitor is destroyed midway.
 */
#include "system/telemetry/load_request_perf_monitor.h"

#include <gtest/gtest.h>

#include "recording_analytics_logger.h"

namespace {

using namespace avatar::telemetry;
using testing_telemetry::RecordingAnalyticsLogger;
using Value = lumora::perflogger::Annotation::Value;

// Distinct values, so a swapped setting shows up. The last is above the int32 maximum of
// 2147483647: narrowed to 32 bits it would come out as -294967296.
constexpr std::array<std::uint32_t, 12> kSettings{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 4000000000u};

LoadRequestStarted started(std::int32_t id, std::int32_t kind) {
  LoadRequestStarted s;
  s.requestId = id;
  s.info = {5, LoadFromUri, 0, kind};
  s.userId = 1234567890123ull;
  s.sourceName = "avatar.glb";
  s.loadSettings = kSettings;
  return s;
}

// With the default value the update carries neither a response code nor a size. The 12 is the
// failure reason, which the tests below see as HTTP_LOAD_FAILED; it is sent with the other states
// too.
LoadRequestStateUpdated updated(std::int32_t id, RequestState state,
                                std::variant<std::monostate, ResponseCode, AssetSize> value = {},
                                std::string_view details = {}) {
  LoadRequestStateUpdated u;
  u.requestId = id;
  u.info = {5, state, 12, Uri};
  u.value = value;
  u.details = details;
  return u;
}

class LoadRequests : public ::testing::Test {
 protected:
  RecordingAnalyticsLogger logger;
  // Optional so that a test can destroy the monitor early and look at the logger afterwards. The
  // logger is declared first because the monitor refers to it until its own destruction.
  std::optional<LoadRequestPerfMonitor> monitor{std::in_place, logger};
};

TEST_F(LoadRequests, AnnotatesEachKindWithItsSettings) {
  // A Uri request has just the 12 settings, so its last key is the last setting. Memory and
  // GraphUser append one more, the source name or the user id, which makes 13.
  struct Case {
    std::int32_t kind, markerId;
    std::size_t count;
    const char* lastKey;
    Value lastValue;
  } cases[] = {
      {Uri, 0x282F3870, 12, "num_lods_with_morp hs", std::int64_t{4000000000}},
      {Memory, 0x282F1341, 13, "name", std::string("avatar.glb")},
      {GraphUser, 0x282F0DFD, 13, "user_id", std::int64_t{1234567890123}},
  };
  std::int32_t id = 1;
  for (const Case& c : cases) {
    monitor->onLoadRequestStarted(started(id, c.kind));
    const auto& marker = *logger.markers.back();
    EXPECT_EQ(marker.markerId, c.markerId);
    EXPECT_EQ(marker.instanceKey, id);
    // The marker is given a function, not a list, so the annotations come into being when the test
    // calls it.
    const avatar::analytics::Annotations annotations = logger.perf->providers.back()();
    ASSERT_EQ(annotations.size(), c.count);
    EXPECT_EQ(annotations.front().key, "lod_flags");
    EXPECT_EQ(annotations.front().value, Value(std::int64_t{1}));
    EXPECT_EQ(annotations.back().key, c.lastKey);
    EXPECT_EQ(annotations.back().value, c.lastValue);
    ++id;
  }
  monitor->onLoadRequestStarted(started(id, 3));  // no other kind is followed
  EXPECT_EQ(logger.markers.size(), 3u);
}

TEST_F(LoadRequests, RecordsAPointPerStateAndEndsOnSuccess) {
  monitor->onLoadRequestStarted(started(1, Uri));
  // Six states go in and five points come out, as None adds no point.
  for (RequestState state : {None, PendingSpecification, CdnLoad, ParseAsset, ClientLoad, Success}) {
    monitor->onLoadRequestStateUpdated(updated(1, state));
  }
  std::vector<std::string> names;
  for (const auto& point : logger.perf->points) {
    names.push_back(point.name);
    EXPECT_FALSE(point.annotated) << point.name;  // a CdnLoad without a size is a plain point
    EXPECT_EQ(point.instanceKey, 1);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"REQUESTING_USER_SPEC", "MODEL_LOADING_FROM_CDN", "MODEL_PARSING_ASSET",
                                             "MODEL_LOADED", "LOAD_SUCCESS"}));
  EXPECT_TRUE(logger.markers[0]->ended);
  EXPECT_TRUE(logger.markers[0]->success);
  monitor->onLoadRequestStateUpdated(updated(1, Failed));  // no longer followed
  // Success ended the request, so the late failure must not add a sixth point.
  EXPECT_EQ(logger.perf->points.size(), 5u);
}

TEST_F(LoadRequests, CdnLoadWithASizeIsAnnotated) {
  monitor->onLoadRequestStarted(started(1, Uri));
  // The largest 64-bit unsigned value does not fit the signed integer an annotation can hold,
  // hence the size is reported as text.
  monitor->onLoadRequestStateUpdated(updated(1, CdnLoad, AssetSize{18446744073709551615ull}));
  const auto& point = logger.perf->points.at(0);
  ASSERT_TRUE(point.annotated);
  ASSERT_EQ(point.annotations.size(), 1u);
  EXPECT_EQ(point.annotations[0].key, "asset_size");
  EXPECT_EQ(point.annotations[0].value, Value(std::string("18446744073709551615")));
}

TEST_F(LoadRequests, FailureNamesItsReasonAndEndsUnsuccessful) {
  monitor->onLoadRequestStarted(started(1, Uri));
  monitor->onLoadRequestStarted(started(2, Uri));
  // Without details the reason is followed by a stock sentence; request 2 shows the details taking
  // its place. Codes are reported as text, negative ones included.
  monitor->onLoadRequestStateUpdated(updated(1, Failed, ResponseCode{404}));
  monitor->onLoadRequestStateUpdated(updated(2, Failed, ResponseCode{-3}, "timed out"));
  const auto& first = logger.perf->points.at(0);
  EXPECT_EQ(first.name, "LOAD_FAILED");
  ASSERT_EQ(first.annotations.size(), 2u);
  EXPECT_EQ(first.annotations[0].key, "failure_reason");
  EXPECT_EQ(first.annotations[0].value,
            Value(std::string("HTTP_LOAD_FAILED: No additional details to log for this failure")));
  EXPECT_EQ(first.annotations[1].key, "response_code");
  EXPECT_EQ(first.annotations[1].value, Value(std::string("404")));
  const auto& second = logger.perf->points.at(1);
  EXPECT_EQ(second.annotations[0].value, Value(std::string("HTTP_LOAD_FAILED: timed out")));
  EXPECT_EQ(second.annotations[1].value, Value(std::string("-3")));
  for (const auto& marker : logger.markers) {
    EXPECT_TRUE(marker->ended);
    EXPECT_FALSE(marker->success);
  }
}

TEST_F(LoadRequests, FailureWithoutAResponseCodeHasOnlyItsReason) {
  monitor->onLoadRequestStarted(started(1, Uri));
  // A size is no response code, so it is left out of the failure's annotations.
  monitor->onLoadRequestStateUpdated(updated(1, Failed, AssetSize{10}));
  EXPECT_EQ(logger.perf->points.at(0).annotations.size(), 1u);
}

TEST_F(LoadRequests, EndStatesEndTheMarkerEvenWithoutAPerformanceLogger) {
  for (std::int32_t id : {1, 2, 3}) monitor->onLoadRequestStarted(started(id, Uri));
  // Taken away after the requests have started: points can no longer be recorded, but the markers
  // come from the analytics logger and must still be ended.
  logger.perf.reset();
  monitor->onLoadRequestStateUpdated(updated(1, Failed));
  monitor->onLoadRequestStateUpdated(updated(2, Cancelled));
  monitor->onLoadRequestStateUpdated(updated(3, Success));
  EXPECT_FALSE(logger.markers[0]->success);
  for (const auto& marker : logger.markers) EXPECT_TRUE(marker->ended);
}

TEST_F(LoadRequests, RequestsStartedWithoutAPerformanceLoggerAreNotFollowed) {
  // A second owner keeps the recorder alive through the reset, so it can be put back and
  // inspected.
  auto perf = logger.perf;
  logger.perf.reset();
  monitor->onLoadRequestStarted(started(1, Uri));
  logger.perf = perf;
  // Whether a request is followed is settled when it starts; bringing the logger back does not
  // pick it up.
  monitor->onLoadRequestStateUpdated(updated(1, ParseAsset));
  EXPECT_TRUE(logger.markers.empty());
  EXPECT_TRUE(perf->points.empty());
}

TEST_F(LoadRequests, ADuplicateIdEndsTheNewMarkerAtOnce) {
  monitor->onLoadRequestStarted(started(1, Uri));
  // The request already followed keeps its marker. The newcomer's is started and then ended
  // immediately, so it is not left open.
  monitor->onLoadRequestStarted(started(1, Memory));
  EXPECT_FALSE(logger.markers[0]->ended);
  EXPECT_TRUE(logger.markers[1]->ended);
}

TEST_F(LoadRequests, DestructionEndsMarkersInProgressSuccessfully) {
  monitor->onLoadRequestStarted(started(1, Uri));
  monitor->onLoadRequestStarted(started(2, GraphUser));
  // Runs the monitor's destructor, which ends both open markers and counts them as successes.
  monitor.reset();
  for (const auto& marker : logger.markers) {
    EXPECT_TRUE(marker->ended);
    EXPECT_TRUE(marker->success);
  }
}

TEST(FailureReasonText, NamesEveryReason) {
  EXPECT_EQ(failureReasonText(0, "x"), "NONE: x");
  // 16 is a real entry named UNKNOWN, and numbers on either side of the table, such as 17 and -1,
  // fall back to the same name.
  EXPECT_EQ(failureReasonText(16, ""), "UNKNOWN: No additional details to log for this failure");
  EXPECT_EQ(failureReasonText(17, "y"), "UNKNOWN: y");  // outside the table: no read past it
  EXPECT_EQ(failureReasonText(-1, "y"), "UNKNOWN: y");
}

}  // namespace

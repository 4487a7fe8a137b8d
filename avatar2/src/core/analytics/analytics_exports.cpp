#include <string>

#include "core/entry_frame.h"
#include "kyxAvatar2/kyxAvatar2_Analytics.h"
#include "core/analytics/i_performance_analytics.h"

using avatar::analytics::IPerformanceAnalytics;
using avatarSystem::Frame;
using avatarSystem::runEntry;

namespace {

// Runs call with the analytics facet once the export's own checks passed; the facet's
// refusals are its own to log, the export still succeeds.
template <class Call>
kyxAvatar2Result forward(Call&& call) {
  auto* analytics = avatarSystem::getContext()->getOptionalFacet<IPerformanceAnalytics>();
  if (analytics == nullptr) return kyxAvatar2Result_NotInitialized;
  call(*analytics);
  return kyxAvatar2Result_Success;
}

std::string text(const char* data, std::uint32_t size) { return size == 0 ? std::string() : std::string(data, size); }

}  // namespace

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2PerformanceAnalytics_Enable(const char* testAppName,
                                                                                 uint32_t testAppNameSize,
                                                                                 uint32_t windowSize) {
  static constexpr const char* kName = "kyxAvatar2PerformanceAnalytics_Enable";
  return runEntry(kName, Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, testAppName != nullptr);
    KYXA_REQUIRE(kName, testAppNameSize != 0);
    const std::string name = text(testAppName, testAppNameSize);
    return forward([&](IPerformanceAnalytics& analytics) { analytics.enable(name.c_str(), windowSize); });
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2PerformanceAnalytics_RegisterMetric(
    const char* metricName, uint32_t metricNameSize, kyxAvatar2MetricType type, kyxAvatar2MetricAggregation algorithm,
    int32_t* metric) {
  static constexpr const char* kName = "kyxAvatar2PerformanceAnalytics_RegisterMetric";
  return runEntry(kName, Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, metricName != nullptr);
    KYXA_REQUIRE(kName, metricNameSize != 0);
    KYXA_REQUIRE(kName, metric != nullptr);
    const std::string name = text(metricName, metricNameSize);
    return forward(
        [&](IPerformanceAnalytics& analytics) { *metric = analytics.registerMetric(name.c_str(), type, algorithm); });
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2PerformanceAnalytics_UpdateMetric(int32_t metric, double value) {
  return runEntry("kyxAvatar2PerformanceAnalytics_UpdateMetric", Frame::Full, [&] {
    return forward([&](IPerformanceAnalytics& analytics) { analytics.updateMetric(metric, value); });
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2PerformanceAnalytics_SendMetric(int32_t metric, double value,
                                                                                     const char* comment,
                                                                                     uint32_t commentSize,
                                                                                     const char* payload,
                                                                                     uint32_t payloadSize) {
  static constexpr const char* kName = "kyxAvatar2PerformanceAnalytics_SendMetric";
  return runEntry(kName, Frame::Full, [&]() -> kyxAvatar2Result {
    if (payloadSize != 0)
      KYXA_REQUIRE(kName, payload != nullptr);
    else
      KYXA_REQUIRE(kName, payload == nullptr);
    if (commentSize != 0)
      KYXA_REQUIRE(kName, comment != nullptr);
    else
      KYXA_REQUIRE(kName, comment == nullptr);
    const std::string commentText = text(comment, commentSize);
    const std::string payloadText = text(payload, payloadSize);
    return forward([&](IPerformanceAnalytics& analytics) {
      analytics.sendMetric(metric, value, commentText.c_str(), payloadText.c_str());
    });
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2PerformanceAnalytics_Begin(void) {
  return runEntry("kyxAvatar2PerformanceAnalytics_Begin", Frame::Full,
                  [] { return forward([](IPerformanceAnalytics& analytics) { analytics.begin(); }); });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2PerformanceAnalytics_End(uint32_t flags, const char* comment,
                                                                              uint32_t commentSize) {
  static constexpr const char* kName = "kyxAvatar2PerformanceAnalytics_End";
  return runEntry(kName, Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, comment != nullptr);
    KYXA_REQUIRE(kName, commentSize != 0);
    const std::string commentText = text(comment, commentSize);
    return forward([&](IPerformanceAnalytics& analytics) { analytics.end(flags, commentText.c_str()); });
  });
}

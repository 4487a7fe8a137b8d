#include "core/analytics/performance_analytics.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "logger/logger.h"
#include "core/analytics/builtin_metrics.h"
#include "core/analytics/os_build_text.h"
#include "core/analytics/running_avg_aggregator.h"
#include "core/analytics/running_percentile_aggregator.h"
#include "core/analytics/analytics_logger.h"

namespace avatar::analytics {

namespace {

constexpr std::uint32_t kDefaultWindowSize = 27000;
constexpr MetricId kFirstHostMetricId = 32768;
constexpr const char* kRecordName = "velmon_avatar_sdk_perf_metrics_test";

std::string textOf(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

struct PerformanceAnalytics::State {
  std::mutex mutex;
  std::map<MetricId, Metric> metrics;
  std::atomic<bool> enabled{false};
  bool reportOpen = false;
  std::int32_t reportCounter = 0;
  std::string osBuild;
  std::string sdkVersion;
  std::string clientVersion;
  std::int32_t clientType = 1;
  std::string applicationName;
  std::uint32_t windowSize = kDefaultWindowSize;
  std::vector<const char*> tags;
  MetricId nextMetricId = kFirstHostMetricId;
  IAnalyticsLogger* logger = nullptr;
};

PerformanceAnalytics::PerformanceAnalytics(std::string sdkVersion, std::string clientVersion,
                                           IAnalyticsLogger* logger, const platform::Clock& clock)
    : state_(std::make_unique<State>()), clock_(clock) {
  state_->osBuild = osBuildText();
  state_->sdkVersion = std::move(sdkVersion);
  state_->clientVersion = std::move(clientVersion);
  state_->logger = logger;
  if (logger == nullptr) {
    KYX_LOG(logger::Level::Info,
            "Telemetry facet is not available, note that reporting perf counters will not be supported.");
  }
}

PerformanceAnalytics::~PerformanceAnalytics() = default;

void PerformanceAnalytics::enable(const char* applicationName, std::uint32_t windowSize) {
  std::lock_guard lock(state_->mutex);
  if (state_->enabled) return;
  state_->applicationName = textOf(applicationName);
  state_->windowSize = windowSize == 0 ? kDefaultWindowSize : windowSize;
  state_->enabled = true;
  MetricId id = 0;
  for (const BuiltinMetric& metric : builtinMetrics()) insertMetric(id++, metric.name, metric.type, metric.algorithm);
  KYX_LOG(logger::Level::Info, "Performance analytics has been enabled");
}

bool PerformanceAnalytics::isEnabled() const { return state_->enabled; }

void PerformanceAnalytics::addTag(const char* tag) {
  if (tag == nullptr) return;
  std::lock_guard lock(state_->mutex);
  auto& tags = state_->tags;
  const bool known = std::any_of(tags.begin(), tags.end(), [&](const char* t) { return std::strcmp(t, tag) == 0; });
  if (!known) tags.push_back(tag);
}

MetricId PerformanceAnalytics::registerMetric(const char* name, std::int32_t type, std::int32_t algorithm) {
  std::lock_guard lock(state_->mutex);
  if (!state_->enabled) {
    KYX_LOG(logger::Level::Critical, "Performance Analytics is not enabled");
    return kInvalidMetricId;
  }
  if (type != Aggregated && type != Immediate) {
    KYX_LOG(logger::Level::Critical, "Metric type %d is not valid", type);
    return kInvalidMetricId;
  }
  // An aggregated metric is summarised by its aggregator, so it must have one.
  const bool known = algorithm == NoAggregation || algorithm == RunningAverage || algorithm == RunningPercentile;
  if (!known || (type == Aggregated && algorithm == NoAggregation)) {
    KYX_LOG(logger::Level::Critical, "Aggregation algorithm %d is not valid", algorithm);
    return kInvalidMetricId;
  }
  return insertMetric(state_->nextMetricId++, name, type, algorithm);
}

MetricId PerformanceAnalytics::insertMetric(MetricId id, const char* name, std::int32_t type,
                                            std::int32_t algorithm) {
  std::unique_ptr<implementation::IMetricAggregator> aggregator;
  if (algorithm == RunningAverage) {
    aggregator = std::make_unique<implementation::RunningAvgAggregator>(clock_);
  } else if (algorithm == RunningPercentile) {
    aggregator = std::make_unique<implementation::RunningPercentileAggregator>(state_->windowSize);
  }
  state_->metrics.insert_or_assign(id, Metric{textOf(name), type, std::move(aggregator)});
  return id;
}

PerformanceAnalytics::Metric* PerformanceAnalytics::findMetric(MetricId id, std::int32_t expectedType) {
  const auto found = state_->metrics.find(id);
  if (found == state_->metrics.end()) {
    KYX_LOG(logger::Level::Critical, "Metric with identifier %d doesn't exist", id);
    return nullptr;
  }
  Metric& metric = found->second;
  if (metric.type != expectedType) {
    KYX_LOG(logger::Level::Critical, "Metric %s is expected to have type %d, while it's actually %d",
            metric.name.c_str(), expectedType, metric.type);
    return nullptr;
  }
  return &metric;
}

void PerformanceAnalytics::updateMetric(MetricId id, double value) {
  if (id == kInvalidMetricId) return;
  std::lock_guard lock(state_->mutex);
  if (!state_->reportOpen) return;
  Metric* metric = findMetric(id, Aggregated);
  if (metric != nullptr && metric->aggregator) metric->aggregator->add(value);
}

void PerformanceAnalytics::sendMetric(MetricId id, double value, const char* comment, const char* payload) {
  std::lock_guard lock(state_->mutex);
  if (!state_->enabled) return;
  Metric* metric = findMetric(id, Immediate);
  if (metric == nullptr) return;
  KYX_LOG(logger::Level::Info, "Sending metric %s = %lf", metric->name.c_str(), value);
  sendRecord(metric->name, value, textOf(comment), textOf(payload));
}

void PerformanceAnalytics::begin() {
  std::lock_guard lock(state_->mutex);
  if (state_->enabled) state_->reportOpen = true;
}

void PerformanceAnalytics::end(std::uint32_t flags, const char* comment) {
  std::lock_guard lock(state_->mutex);
  if (!state_->reportOpen) return;
  state_->reportOpen = false;
  const std::string commentText = textOf(comment);
  if (flags != 0) {
    KYX_LOG(logger::Level::Info, "Reporting all metrics");
    if (flags & kLogSummaries) KYX_LOG(logger::Level::Info, "Report comment: %s", commentText.c_str());
    for (auto& [id, metric] : state_->metrics) {
      if (metric.type != Aggregated || !metric.aggregator) continue;
      for (const auto& [key, value] : metric.aggregator->report(metric.name)) {
        if (flags & kLogSummaries) KYX_LOG(logger::Level::Info, "Metric: %s = %lf", key.c_str(), value);
        if (flags & kSendSummaries) sendRecord(key, value, commentText, {});
      }
    }
  }
  for (auto& [id, metric] : state_->metrics) {
    if (metric.aggregator) metric.aggregator->reset();
  }
  ++state_->reportCounter;
}

void PerformanceAnalytics::sendRecord(const std::string& metricName, double value, const std::string& comment,
                                      const std::string& payload) {
  IAnalyticsLogger* logger = state_->logger;
  if (logger == nullptr) return;
  std::unique_ptr<IAnalyticsEvent> event = logger->createEvent(kRecordName);
  if (!event) return;
  event->addString("test_name", state_->applicationName);
  event->addString("metric_name", metricName);
  event->addDouble("value", value);
  event->addInt32("report_id", state_->reportCounter);
  event->addString("sdk_version", state_->sdkVersion);
  event->addString("client_version", state_->clientVersion);
  event->addInt32("client_type", state_->clientType);
  event->addString("device_os_build", state_->osBuild);

  std::string tagText;
  for (const char* tag : state_->tags) tagText += (tagText.empty() ? "Features: " : ", ") + std::string(tag);
  if (!comment.empty() || !tagText.empty()) {
    const std::string field = !comment.empty() && !tagText.empty() ? comment + ", " + tagText
                              : comment.empty()                    ? tagText
                                                                   : comment;
    event->addCString("comment", field.c_str());
  }
  if (!payload.empty()) event->addCString("payload", payload.c_str());
  logger->logEvent(std::move(event), 0);
}

}  // namespace avatar::analytics

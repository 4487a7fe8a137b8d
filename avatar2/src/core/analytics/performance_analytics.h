#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/analytics/i_performance_analytics.h"
#include "core/analytics/metric_aggregator.h"
#include "platform/clock.h"

namespace avatar::analytics {

class IAnalyticsLogger;

class PerformanceAnalytics final : public IPerformanceAnalytics {
 public:
  // Without a logger the summaries can be logged but not sent.
  PerformanceAnalytics(std::string sdkVersion, std::string clientVersion, IAnalyticsLogger* logger,
                       const platform::Clock& clock = platform::monotonicClock());
  ~PerformanceAnalytics() override;

  void enable(const char* applicationName, std::uint32_t windowSize) override;
  bool isEnabled() const override;
  void addTag(const char* tag) override;
  MetricId registerMetric(const char* name, std::int32_t type, std::int32_t algorithm) override;
  void updateMetric(MetricId id, double value) override;
  void sendMetric(MetricId id, double value, const char* comment, const char* payload) override;
  void begin() override;
  void end(std::uint32_t flags, const char* comment) override;

 private:
  struct Metric {
    std::string name;
    std::int32_t type;
    std::unique_ptr<implementation::IMetricAggregator> aggregator;
  };
  struct State;

  Metric* findMetric(MetricId id, std::int32_t expectedType);
  MetricId insertMetric(MetricId id, const char* name, std::int32_t type, std::int32_t algorithm);
  void sendRecord(const std::string& metricName, double value, const std::string& comment,
                  const std::string& payload);

  std::unique_ptr<State> state_;
  const platform::Clock& clock_;
};

}  // namespace avatar::analytics

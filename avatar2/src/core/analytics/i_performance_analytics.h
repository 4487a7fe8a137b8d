#pragma once

#include <cstdint>

#include "core/facet.h"

namespace avatar::analytics {

using MetricId = std::int32_t;
inline constexpr MetricId kInvalidMetricId = 2147483647;

enum MetricType : std::int32_t { Aggregated = 0, Immediate = 1 };
enum AggregationAlgorithm : std::int32_t { NoAggregation = -1, RunningAverage = 0, RunningPercentile = 1 };

// Bits of the flags of end().
inline constexpr std::uint32_t kLogSummaries = 1u << 0;
inline constexpr std::uint32_t kSendSummaries = 1u << 1;

// Named metrics for test and benchmark runs: aggregated metrics are fed while a
// report is open and summarised when it ends; immediate metrics are sent at once.
class IPerformanceAnalytics : public OptionalFacet<IPerformanceAnalytics> {
 public:
  virtual ~IPerformanceAnalytics() = default;
  // Switches analytics on for the rest of the run; windowSize 0 keeps 27000 values.
  virtual void enable(const char* applicationName, std::uint32_t windowSize) = 0;
  virtual bool isEnabled() const = 0;
  // tag must outlive the service (a literal); equal texts are added once.
  virtual void addTag(const char* tag) = 0;
  virtual MetricId registerMetric(const char* name, std::int32_t type, std::int32_t algorithm) = 0;
  virtual void updateMetric(MetricId id, double value) = 0;
  virtual void sendMetric(MetricId id, double value, const char* comment, const char* payload) = 0;
  virtual void begin() = 0;
  virtual void end(std::uint32_t flags, const char* comment) = 0;
};

}  // namespace avatar::analytics

#pragma once

#include <cstdint>
#include <vector>

#include "core/analytics/metric_aggregator.h"

namespace avatar::analytics::implementation {

// Keeps the latest window-size values and reports minimum, maximum, the 5th, 25th,
// 50th, 75th and 95th percentiles and the average, all over the distinct values.
class RunningPercentileAggregator final : public IMetricAggregator {
 public:
  explicit RunningPercentileAggregator(std::uint32_t windowSize);

  void add(double value) override;
  std::map<std::string, double> report(const std::string& name) override;
  void reset() override;

 private:
  std::vector<double> ring_;
  std::size_t write_ = 0;
  std::size_t read_ = 0;
  bool full_ = false;
};

}  // namespace avatar::analytics::implementation

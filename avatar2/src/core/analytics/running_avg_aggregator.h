#pragma once

#include <limits>

#include "core/analytics/metric_aggregator.h"
#include "platform/clock.h"

namespace avatar::analytics::implementation {

// Reports minimum, maximum and the sum of the values per whole second since the
// aggregator was made; before the first whole second there is no average.
class RunningAvgAggregator final : public IMetricAggregator {
 public:
  explicit RunningAvgAggregator(const platform::Clock& clock);

  void add(double value) override;
  std::map<std::string, double> report(const std::string& name) override;
  void reset() override;

 private:
  const platform::Clock& clock_;
  const platform::Clock::Duration created_;
  double minimum_ = std::numeric_limits<double>::infinity();
  double maximum_ = -std::numeric_limits<double>::infinity();
  double sum_ = 0.0;
};

}  // namespace avatar::analytics::implementation

#include "core/analytics/running_avg_aggregator.h"

#include <algorithm>
#include <chrono>

namespace avatar::analytics::implementation {

RunningAvgAggregator::RunningAvgAggregator(const platform::Clock& clock) : clock_(clock), created_(clock.now()) {}

void RunningAvgAggregator::add(double value) {
  minimum_ = std::min(minimum_, value);
  maximum_ = std::max(maximum_, value);
  sum_ += value;
}

std::map<std::string, double> RunningAvgAggregator::report(const std::string& name) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  if (minimum_ == kInfinity || maximum_ == -kInfinity) return {};
  std::map<std::string, double> summary{{name + "_min", minimum_}, {name + "_max", maximum_}};
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(clock_.now() - created_).count();
  if (seconds > 0) summary.emplace(name + "_avg", sum_ / static_cast<double>(seconds));
  return summary;
}

void RunningAvgAggregator::reset() {
  minimum_ = std::numeric_limits<double>::infinity();
  maximum_ = -std::numeric_limits<double>::infinity();
  sum_ = 0.0;
}

}  // namespace avatar::analytics::implementation

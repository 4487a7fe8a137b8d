#include "core/analytics/running_percentile_aggregator.h"

#include <iterator>
#include <numeric>
#include <set>

namespace avatar::analytics::implementation {

RunningPercentileAggregator::RunningPercentileAggregator(std::uint32_t windowSize) : ring_(windowSize, 0.0) {}

void RunningPercentileAggregator::add(double value) {
  if (ring_.empty()) return;
  ring_[write_] = value;
  write_ = (write_ + 1) % ring_.size();
  if (full_) {
    read_ = write_;  // the oldest value was overwritten
  } else if (write_ == read_) {
    full_ = true;
  }
}

std::map<std::string, double> RunningPercentileAggregator::report(const std::string& name) {
  std::set<double> distinct;
  if (!ring_.empty()) {
    const std::size_t count = full_ ? ring_.size() : (write_ + ring_.size() - read_) % ring_.size();
    for (std::size_t i = 0; i < count; ++i) distinct.insert(ring_[(read_ + i) % ring_.size()]);
  }
  read_ = write_;
  full_ = false;
  if (distinct.empty()) return {};

  const std::size_t n = distinct.size();
  const auto at = [&](double fraction) {
    return *std::next(distinct.begin(), static_cast<std::ptrdiff_t>(static_cast<double>(n) * fraction));
  };
  return {
      {name + "_min", *distinct.begin()},
      {name + "_max", *distinct.rbegin()},
      {name + "_p05", at(0.05)},
      {name + "_p25", at(0.25)},
      {name + "_p50", at(0.5)},
      {name + "_p75", at(0.75)},
      {name + "_p95", at(0.95)},
      {name + "_avg", std::accumulate(distinct.begin(), distinct.end(), 0.0) / static_cast<double>(n)},
  };
}

void RunningPercentileAggregator::reset() {
  write_ = 0;
  read_ = 0;
  full_ = false;
}

}  // namespace avatar::analytics::implementation

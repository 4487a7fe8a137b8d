#pragma once

#include <map>
#include <memory>
#include <string>

namespace avatar::analytics::implementation {

// Summarises the values of one metric fed during a report.
class IMetricAggregator {
 public:
  virtual void add(double value) = 0;
  // Summary values keyed by the metric's name and a suffix ("_min", "_max", ...).
  virtual std::map<std::string, double> report(const std::string& name) = 0;
  virtual void reset() = 0;
  virtual ~IMetricAggregator() = default;
};

}  // namespace avatar::analytics::implementation

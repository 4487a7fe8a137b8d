#pragma once

#include <array>
#include <cstdint>

namespace avatar::analytics {

struct BuiltinMetric {
  const char* name;
  std::int32_t type;
  std::int32_t algorithm;
};

// The metrics that enabling analytics registers, with the ids 0 to 8 in this order.
const std::array<BuiltinMetric, 9>& builtinMetrics();

// The per-frame update's sections, each timed into an aggregated percentile metric.
const std::array<const char*, 16>& updateSectionMetricNames();

}  // namespace avatar::analytics

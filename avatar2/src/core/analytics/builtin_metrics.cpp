#include "core/analytics/builtin_metrics.h"

#include "core/analytics/i_performance_analytics.h"

namespace avatar::analytics {

const std::array<BuiltinMetric, 9>& builtinMetrics() {
  static constexpr std::array<BuiltinMetric, 9> metrics{{
      {"AppFramesPerSecond", Aggregated, RunningPercentile},
      {"TotalCPUCostPerUpdateS", Aggregated, RunningPercentile},
      {"AppMorphTargetCPUCostS", Aggregated, RunningPercentile},
      {"AppMorphTargetGPUCostS", Aggregated, RunningPercentile},
      {"AppSkinningCPUCostS", Aggregated, RunningPercentile},
      {"AppSkinningGPUCostS", Aggregated, RunningPercentile},
      {"AppAvatarRenderCPUCostS", Aggregated, RunningPercentile},
      {"AppAvatarRenderGPUCostS", Aggregated, RunningPercentile},
      {"AvatarCDNFetchTimeS", Immediate, NoAggregation},
  }};
  return metrics;
}

const std::array<const char*, 16>& updateSectionMetricNames() {
  static constexpr std::array<const char*, 16> names{
      "EventsCPUCostPerUpdateS",      "ProfileCPUCostPerUpdateS",      "ImportanceCPUCostPerUpdateS",
      "AssetLoadRequestCPUCostPerUpdateS", "TaskCPUCostPerUpdateS",    "AssetLoaderCPUCostPerUpdateS",
      "AssetCPUCostPerUpdateS",       "EntityCPUCostPerUpdateS",       "InputCPUCostPerUpdateS",
      "ControllerCPUCostPerUpdateS",  "StreamingPreCPUCostPerUpdateS", "BehaviorCPUCostPerUpdateS",
      "AnimationCPUCostPerUpdateS",   "RequestCPUCostPerUpdateS",      "RenderCPUCostPerUpdateS",
      "StreamingPostCPUCostPerUpdateS"};
  return names;
}

}  // namespace avatar::analytics

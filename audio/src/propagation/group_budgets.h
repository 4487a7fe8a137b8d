#pragma once

#include <cstdint>
#include <vector>

#include "platform/memory.h"

namespace kyxa {

struct SourceGroup;

// The settings that share the path budget among a listener's groups.
struct BudgetSettings {
  std::uint64_t highTierQuota = 4;
  std::uint64_t reservedCount = 8;
  std::uint64_t budgetAtZero = 8;
  std::uint64_t budgetAtOne = 32;
  std::uint64_t perGroupCap = 4;
};

// One ranked group: its tier flags (0x40 high tier, 0x20) and priority.
struct GroupPriority {
  SourceGroup* group;
  std::uint32_t tierFlags;
  float priority;
};

// The terms of a group's priority: distance (30 - 20 log10(r + 1)) / 30 with r the
// rounded distance in metres, room overlap and apparent angle in eighths.
float distanceTerm(float distance, float unitsPerMetre);
float roundToEighths(float value);
inline float groupPriority(float distance, float overlap, float angle) {
  return 3.0f * distance + 5.0f * overlap + 0.5f * angle;
}

// Stable: high-tier records first, then by descending priority.
void sortPriorities(std::vector<GroupPriority>& list);

// Prepares a group leaving the coarse axis for the fine one: its coarse histogram is
// spread over the fine bins, so that its pair's first convolution response holds
// the energy traced so far rather than one trace alone.
void prepareFineAxis(SourceGroup& group);

// Walks the ranked groups: each gets its tier (fine for pinned groups and, while
// the quota lasts, high-tier ones; coarse otherwise), the reserved mark while
// reserved places remain, and min(budget left, per-group share) of the budget
// 8 + (32 - 8) x trace scale. The context flags decide the quota and the reserve;
// a group dropping to the coarse axis frees its fine bins, one leaving it is
// prepared for the fine axis (scratch: the late-reverb estimate's, kept by the caller).
void shareBudget(std::vector<GroupPriority>& list, const BudgetSettings& settings, std::uint32_t contextFlags,
                 float traceScale, AlignedArray<float>& scratch);

// The smoothing factor of a refreshed group's response: max(1 - 0.0001^(step / T),
// 1 / (refreshes + 1)) with flag 0x80 and step <= T, else 1.
float groupSmoothingFactor(bool smoothing, float step, std::uint32_t refreshCount, float decayTime, float defaultStep);
// The slew-limited maximum delay: with the flag it moves by at most step x rate
// towards the target, within [0.1, 10]; without, 10.
float groupRange(bool slew, float current, float target, float step, float growthRate = 2.0f);

struct PropagationState;

// Ranks every live group of the state by its priority (distance, room overlap and
// apparent angle from its listener) into the list and shares the budget by rank.
void assignGroupBudgets(PropagationState& state, const BudgetSettings& settings, std::uint32_t contextFlags,
                        std::vector<GroupPriority>& list);

}  // namespace kyxa

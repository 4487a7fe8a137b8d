/*
 * Chooses a level for each record under a weight budget, in passes that share one vector: ranking,
 * starting levels, sharing the remainder, then a greedy raise. The first assignment stops at the
 * first excluded record and yields the count the later passes work on, so the order must not
 * change in between. The running total is updated with each change of level.
 */
#include "entities/lod/lod_distribution.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace avatar::lod::distribution {

namespace {

std::int32_t rankKey(const WorkingRecord& record) {
  if (record.topPriority) return std::numeric_limits<std::int32_t>::max();
  if (record.excluded) return -1;
  return record.priority;
}

bool inside(const WorkingRecord& record, std::int32_t level) {
  return level >= 0 && static_cast<std::size_t>(level) < record.weights.size();
}

// The share of the remainder that the record j of n (m = n - j left) may take.
float shareFactor(float exponent, std::size_t j, std::size_t n) {
  // Up to an exponent of 1, the power starts at 1 and moves towards the exponent: 0.5 with n = 4
  // and j = 2 gives 0.5 + 0.5 * 0.5 = 0.75.
  const float power = exponent > 1.0f
                          ? exponent
                          : exponent + (1.0f - static_cast<float>(j) / static_cast<float>(n)) * (1.0f - exponent);
  const float left = static_cast<float>(n - j);
  // With 4 records left, power 1 gives an even 1/4 and power 2 gives 1 - 0.75 * 0.75 = 0.4375. The
  // last record has left = 1 and may take everything.
  return 1.0f - std::pow(1.0f - 1.0f / left, power);
}

}  // namespace

void sortByRank(std::vector<WorkingRecord>& records) {
  std::sort(records.begin(), records.end(),
            [](const WorkingRecord& a, const WorkingRecord& b) { return rankKey(a) > rankKey(b); });
}

std::size_t assignStartingLevels(std::vector<WorkingRecord>& records, std::span<const std::int32_t> minimumDistributionReq,
                                 const Budget& budget, std::int64_t& total, std::int64_t& sumOfLightest) {
  std::size_t processed = 0;
  for (WorkingRecord& record : records) {
    if (record.excluded) break;
    sumOfLightest += record.lightest();
    const auto last = static_cast<std::int32_t>(record.weights.size()) - 1;
    // With 4 weights, threshold 1 and a required minimum of 2, a budget gives min(3, 2) = 2;
    // without one, the level stays at 1.
    std::int32_t level = budget.maxWeightValue >= 0 ? last : record.weightThreshold;
    if (processed < minimumDistributionReq.size()) level = std::min(level, minimumDistributionReq[processed]);
    level = std::max(level, record.weightThreshold);
    if (inside(record, level)) {
      record.current = level;
      total += record.weightOf(level);
    } else {
      total -= 1;
    }
    ++processed;
  }
  return processed;
}

bool shareRemainder(std::vector<WorkingRecord>& records, std::size_t processed, const Budget& budget,
                    std::int64_t& total, std::int64_t sumOfLightest) {
  std::int64_t remaining = budget.maxWeightValue - sumOfLightest;
  for (std::size_t j = 0; j < processed; ++j) {
    if (total >= budget.maxWeightValue || remaining <= 0) return true;
    WorkingRecord& record = records[j];
    const auto target =
        static_cast<std::int64_t>(shareFactor(budget.exponent, j, processed) * static_cast<float>(remaining));
    const std::int32_t old = record.current;
    if (target > record.weightOf(old)) {
      const std::int64_t allowance = target - record.lightest();
      // A threshold past the last level leaves no level to try: the record stays.
      std::int32_t level = std::min(record.weightThreshold, old);
      while (level < old && record.weightOf(level) - record.weightOf(old) > allowance) ++level;
      if (level == old && allowance < 0) return false;
      record.current = level;
    }
    // The remainder already leaves out the lightest weights, so the two counters differ: with
    // lightest 10, old 20 and new 35, total gains 15 and remaining loses 25.
    total += record.weightOf(record.current) - record.weightOf(old);
    remaining -= record.weightOf(record.current) - record.lightest();
  }
  return true;
}

void raiseGreedily(std::vector<WorkingRecord>& records, std::size_t processed, const Budget& budget,
                   std::int64_t& total) {
  for (std::size_t j = 0; j < processed && total < budget.maxWeightValue; ++j) {
    WorkingRecord& record = records[j];
    const std::int32_t next = std::max(record.current - 1, record.weightThreshold);
    if (next >= record.current) continue;
    const std::int64_t extra = record.weightOf(next) - record.weightOf(record.current);
    // A step that does not fit is passed over: at 95 of 100, an extra 8 is skipped and a later 5
    // still taken.
    if (total + extra <= budget.maxWeightValue) {
      record.current = next;
      total += extra;
    }
  }
}

}  // namespace avatar::lod::distribution

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The passes of one level-of-detail distribution over the avatars of one call.
namespace avatar::lod::distribution {

struct WorkingRecord {
  std::size_t updateIndex;             // the update record it was built from
  std::int32_t priority;
  bool topPriority;
  bool excluded;
  std::int32_t weightThreshold;        // 0 .. weights.size()
  std::span<const std::int32_t> weights;  // not empty
  std::int32_t current;                // the chosen level, the last one to begin with

  std::int32_t lightest() const { return weights.back(); }
  std::int64_t weightOf(std::int32_t level) const { return weights[static_cast<std::size_t>(level)]; }
};

struct Budget {
  std::int32_t maxWeightValue;  // negative: no budget
  float exponent;
};

// Highest rank first: top-priority records, then by priority, excluded ones as -1.
void sortByRank(std::vector<WorkingRecord>& records);

// Gives each record in rank order, up to the first excluded one, its starting level:
// the last (or, without a budget, the threshold), capped by minimumDistributionReq[i]
// and raised to the threshold. Adds the chosen weights to total (-1 for a level that
// lies outside the weights) and answers the number of records processed.
std::size_t assignStartingLevels(std::vector<WorkingRecord>& records, std::span<const std::int32_t> minimumDistributionReq,
                                 const Budget& budget, std::int64_t& total, std::int64_t& sumOfLightest);

// Splits what the lightest levels leave of the budget among the first `processed`
// records, a larger share to earlier ones as the exponent says. False when a record
// cannot take any level within its share.
bool shareRemainder(std::vector<WorkingRecord>& records, std::size_t processed, const Budget& budget,
                    std::int64_t& total, std::int64_t sumOfLightest);

// Moves each processed record at most one level up while the total stays within the budget.
void raiseGreedily(std::vector<WorkingRecord>& records, std::size_t processed, const Budget& budget,
                   std::int64_t& total);

}  // namespace avatar::lod::distribution

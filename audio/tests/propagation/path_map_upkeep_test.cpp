// Ageing, merging and ranking the identified paths of a path energy map.
#include <gtest/gtest.h>

#include "propagation/energy_response.h"

namespace {

// Puts the same energy in all four bands, so a path's summed energy is four times the value given.
kyxa::EnergyArrival arrival(std::uint32_t id, float energy) {
  return {{energy, energy, energy, energy}, 1, 0, 0, 0.01f, id};
}

TEST(PathMapUpkeep, DecayDropsOldPathsAndScalesTheRest) {
  kyxa::PathEnergyMap map;
  map.accumulate(arrival(7, 1.0f), 0.01f, 3, 1.0f);  // refreshed at stamp 3
  map.accumulate(arrival(9, 2.0f), 0.02f, 5, 1.0f);
  // The limit is 6 - 2 = 4: path 7, stamped 3, is dropped, while path 9, stamped 5, stays with its
  // bands halved from 2 to 1.
  map.decay(0.5f, 6, 2);  // anything refreshed before stamp 4 goes
  ASSERT_EQ(map.size(), 1u);
  const kyxa::PathEntry* kept = map.find(9);
  ASSERT_NE(kept, nullptr);
  EXPECT_FLOAT_EQ(map.accumulator(kept->accumulator)[0], 1.0f);
  // The time is weighted by the energy of all bands, 4 x 2 = 8, and decays with it, so the mean
  // arrival time stays 0.02.
  EXPECT_FLOAT_EQ(kept->weightedTime, 0.5f * 8.0f * 0.02f);
  // Here 1 - 2 falls below zero; wrapped round as an unsigned limit it would drop path 9.
  map.decay(0.5f, 1, 2);  // a young stamp keeps every path
  EXPECT_EQ(map.size(), 1u);
  map.decay(0.0f, 6, 2);
  EXPECT_EQ(map.size(), 0u);
}

TEST(PathMapUpkeep, AddScaledMergesByPathAndTakesTheirStamps) {
  kyxa::PathEnergyMap map, other;
  map.accumulate(arrival(7, 1.0f), 0.0f, 1, 1.0f);
  other.accumulate(arrival(7, 2.0f), 0.0f, 4, 1.0f);
  other.accumulate(arrival(8, 4.0f), 0.0f, 4, 1.0f);
  // Path 7 is in both maps and becomes 1 + 0.5 x 2 = 2; path 8 is new and enters at 0.5 x 4 = 2.
  map.addScaled(other, 0.5f);
  ASSERT_EQ(map.size(), 2u);
  EXPECT_FLOAT_EQ(map.accumulator(map.find(7)->accumulator)[2], 2.0f);
  EXPECT_EQ(map.find(7)->stamp, 4u);
  EXPECT_FLOAT_EQ(map.accumulator(map.find(8)->accumulator)[1], 2.0f);
}

TEST(PathMapUpkeep, TheLoudestPathsComeFirst) {
  kyxa::PathEnergyMap map;
  const float none[4] = {0, 0, 0, 0}, high[4] = {1.5f, 1.5f, 1.5f, 1.5f};
  EXPECT_EQ(map.selectLoudest(none), 0u);
  for (std::uint32_t id = 1; id <= 4; ++id) map.accumulate(arrival(id, float(id)), 0.0f, 0, 1.0f);
  EXPECT_EQ(map.selectLoudest(high), 3u);  // path 1 reaches the threshold in no band
  EXPECT_EQ(map.loudest[0].pathId, 4u);
  EXPECT_EQ(map.loudest[2].pathId, 2u);
  map.loudestLimit = 2;
  // With zero thresholds all four paths qualify, so the limit alone cuts the list to paths 4 and
  // 3.
  EXPECT_EQ(map.selectLoudest(none), 2u);
  EXPECT_EQ(map.loudest[0].pathId, 4u);
  EXPECT_EQ(map.loudest[1].pathId, 3u);
  map.loudestLimit = 0;
  EXPECT_EQ(map.selectLoudest(none), 0u);
}

}  // namespace

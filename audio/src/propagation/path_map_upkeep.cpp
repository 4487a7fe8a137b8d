/*
 * Ages, merges and ranks the paths of an energy map, where each entry owns one accumulator of
 * kAccumulatorFloats floats inside a shared storage block. An entry's weighted time is scaled and
 * added alongside its energies, so the quotient that meanTime forms stays meaningful through decay
 * and merging. The two ranking methods rebuild key lists from the index and leave the entries
 * unchanged.
 */
#include <algorithm>
#include <new>

#include "propagation/energy_response.h"

namespace kyxa {

void PathEnergyMap::decay(float factor, std::uint32_t now, std::uint32_t maximumAge) {
  // The negated comparison also catches NaN, which empties the map instead of spreading into the
  // energies.
  if (!(factor > 0.0f)) {
    clear();
    return;
  }
  // Taking the larger value first keeps the unsigned subtraction from wrapping: with maximumAge 8,
  // now 5 gives 0 and drops nothing, while now 20 gives 12 and drops a stamp of 11.
  const std::uint32_t oldest = std::max(now, maximumAge) - maximumAge;
  index_.forEach([&](std::uint32_t key, PathEntry& entry) {
    if (entry.stamp < oldest) {
      // Copied out first, because the entry must not be read once its key is erased.
      const std::uint32_t accumulator = entry.accumulator;
      if (index_.erase(key)) releaseAccumulator(accumulator);
      return;
    }
    float* values = storage_ + std::uint64_t(entry.accumulator) * kAccumulatorFloats;
    for (std::uint32_t f = 0; f < kAccumulatorFloats; ++f) values[f] *= factor;
    entry.weightedTime *= factor;
  });
}

void PathEnergyMap::addScaled(PathEnergyMap& other, float factor) {
  other.index_.forEach([&](std::uint32_t key, const PathEntry& theirs) {
    const float* from = other.accumulator(theirs.accumulator);
    float* to = nullptr;
    if (PathEntry* mine = index_.find(key)) {
      // A path held by both maps takes the other map's stamp, whatever its own was, and decay
      // counts its age from there.
      mine->stamp = theirs.stamp;
      mine->weightedTime += factor * theirs.weightedTime;
      to = storage_ + std::uint64_t(mine->accumulator) * kAccumulatorFloats;
    } else {
      std::uint32_t index = 0;
      to = takeAccumulator(index);
      if (!to) return;  // memory short: the path is dropped
      PathEntry* entry = index_.insert(key, index);
      if (!entry) {
        // Without an entry nothing would own the accumulator just taken, so it goes back.
        releaseAccumulator(index);
        return;
      }
      *entry = {index, key, theirs.stamp, factor * theirs.weightedTime};
      // Zeroed so that the addition below serves new and existing paths alike.
      std::fill(to, to + kAccumulatorFloats, 0.0f);
    }
    for (std::uint32_t f = 0; f < kAccumulatorFloats; ++f) to[f] += factor * from[f];
  });
}

std::uint32_t PathEnergyMap::selectLoudest(const float threshold[4]) {
  loudest.clear();
  loudestKept = 0;
  if (index_.size() == 0) return 0;
  index_.forEach([&](std::uint32_t key, const PathEntry& entry) {
    const float* e = accumulator(entry.accumulator);
    // A path is left out only when all four bands are below their thresholds; one band at its
    // threshold keeps it.
    if (e[0] < threshold[0] && e[1] < threshold[1] && e[2] < threshold[2] && e[3] < threshold[3]) return;
    try {
      loudest.push_back({key, e[0] + e[1] + e[2] + e[3]});
    } catch (const std::bad_alloc&) {  // the list keeps what it has
    }
  });
  const auto louder = [](const LoudPath& a, const LoudPath& b) { return a.energy > b.energy; };
  loudestKept = std::min<std::uint32_t>(loudestLimit, std::uint32_t(loudest.size()));
  // When the limit cuts the list, only the first loudestKept elements are in order and the rest
  // must not be read as ranked.
  if (loudestKept == loudest.size()) {
    std::sort(loudest.begin(), loudest.end(), louder);
  } else if (loudestKept > 0) {
    std::partial_sort(loudest.begin(), loudest.begin() + loudestKept, loudest.end(), louder);
  }
  return loudestKept;
}

float PathEnergyMap::meanTime(const PathEntry& entry) const {
  const float* e = accumulator(entry.accumulator);
  const float total = e[0] + e[1] + e[2] + e[3];
  // An almost silent path gets time 0 instead of a division by nearly nothing; energies summing to
  // 2 with a weighted time of 0.5 give 0.25.
  return total < 1e-15f ? 0.0f : entry.weightedTime / total;
}

void PathEnergyMap::sortByTime() {
  byTime.clear();
  if (index_.size() == 0) return;
  index_.forEach([&](std::uint32_t key, const PathEntry& entry) {
    try {
      byTime.push_back({key, meanTime(entry)});
    } catch (const std::bad_alloc&) {  // the list keeps what it has
    }
  });
  std::sort(byTime.begin(), byTime.end(), [](const TimedPath& a, const TimedPath& b) { return a.time < b.time; });
}

}  // namespace kyxa

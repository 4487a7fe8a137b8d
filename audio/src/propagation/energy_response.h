#pragma once

#include <cstdint>
#include <vector>

#include "geometric/hash_map.h"
#include "platform/memory.h"

namespace kyxa {

class BlockAllocator;

// One energy packet: four band energies arriving from a unit direction in the
// listener's frame at a time; path id 0 belongs to no identified path.
struct EnergyArrival {
  float bandEnergies[4];
  float x, y, z;
  float time;  // seconds
  std::uint32_t pathId;
};

// A path of the loudest-path list: its key and its total band energy.
struct LoudPath {
  std::uint32_t pathId;
  float energy;
};

// A path of the time-sorted list: its key and its mean arrival time.
struct TimedPath {
  std::uint32_t pathId;
  float time;
};

// The index record of one path's accumulator.
struct PathEntry {
  std::uint32_t accumulator;
  std::uint32_t pathId;
  std::uint32_t stamp;
  float weightedTime;  // sum of energy x time
};

// Sums the packets of identified paths: one accumulator of twenty floats per path
// (four band energies, then W, Y, Z and X, each per band), kept across updates.
class PathEnergyMap {
 public:
  static constexpr std::uint32_t kAccumulatorFloats = 20;
  static constexpr std::uint32_t kAccumulatorBytes = kAccumulatorFloats * 4;

  PathEnergyMap() : index_(0.75f) {}
  ~PathEnergyMap() { freeAligned(storage_); }
  PathEnergyMap(const PathEnergyMap&) = delete;
  PathEnergyMap& operator=(const PathEnergyMap&) = delete;

  // Adds a packet whose time is already taken from the time origin.
  void accumulate(const EnergyArrival& arrival, float time, std::uint32_t stamp, float gain);
  void clear();
  // Hands an evicted path's accumulator back for reuse.
  bool releaseAccumulator(std::uint32_t accumulator);
  // A factor of 0 or less clears the map; otherwise the paths last refreshed more
  // than maximumAge stamps before now are dropped and the others scaled.
  void decay(float factor, std::uint32_t now, std::uint32_t maximumAge);
  // Adds factor x every path of other, with other's stamps; paths this map lacks
  // are created.
  void addScaled(PathEnergyMap& other, float factor);
  // Lists the paths reaching the threshold in at least one band by their total
  // band energy, the loudestLimit largest first; answers how many are kept.
  std::uint32_t selectLoudest(const float threshold[4]);
  // Lists every path by its mean arrival time, earliest first.
  void sortByTime();
  // A path's mean arrival time: its energy-time sum over its total band energy, 0
  // below 1e-15.
  float meanTime(const PathEntry& entry) const;
  // Calls visit(entry, accumulator) for every path.
  template <class Visit>
  void forEachPath(Visit&& visit) {
    index_.forEach([&](std::uint32_t, PathEntry& entry) { visit(entry, accumulator(entry.accumulator)); });
  }

  PathEntry* find(std::uint32_t pathId) { return index_.find(pathId); }
  const float* accumulator(std::uint32_t index) const { return storage_ + std::uint64_t(index) * kAccumulatorFloats; }
  std::uint64_t size() const { return index_.size(); }
  std::uint32_t usedBytes() const { return used_; }
  std::uint32_t capacityBytes() const { return capacity_; }

  std::vector<LoudPath> loudest;
  std::uint32_t loudestLimit = ~0u;
  std::uint32_t loudestKept = 0;
  std::vector<TimedPath> byTime;

 private:
  float* takeAccumulator(std::uint32_t& index);

  HashMap<PathEntry> index_;
  float* storage_ = nullptr;
  std::uint32_t used_ = 0;
  std::uint32_t capacity_ = 0;
  AlignedArray<std::uint32_t> freeList_;
};

// A fine bin of the response: B samples of four band energies and the first-order
// directional sums, allocated when a packet first lands in it.
struct EnergyBin {
  float* data = nullptr;
  std::uint32_t order = 1;
  float gain = 1.0f;
};

// Time-binned band energies with first-order directions: a fine axis of one slot per
// output sample (flag bit 0) in bins of B samples, and a coarse axis of accumulators
// that every packet reaches. Packets of identified paths go to the path map instead.
struct EnergyResponse {
  EnergyResponse() = default;
  ~EnergyResponse() { reset(); }
  EnergyResponse(const EnergyResponse&) = delete;
  EnergyResponse& operator=(const EnergyResponse&) = delete;

  // Where an arrival lands on the fine axis: its time after the origin, its fine
  // sample and bin, and the sample's place in the bin.
  struct FinePlace {
    float time;
    std::uint32_t sample;
    std::uint32_t bin;
    std::uint64_t inBin;
  };
  FinePlace finePlace(const EnergyArrival& arrival) const;

  void addArrival(const EnergyArrival& arrival) { addArrival(arrival, finePlace(arrival)); }
  // The same with the arrival's place worked out before.
  void addArrival(const EnergyArrival& arrival, const FinePlace& place);
  // Asks the memory for the fine sample the arrival will add to, when its bin
  // exists; answers the arrival's place.
  FinePlace prefetchArrival(const EnergyArrival& arrival) const;
  // Frees the bins' data and the coarse storage and empties the path map.
  void reset();
  // Frees the fine bins' data: no bins and fine length 0.
  void releaseFineBins();
  // Spreads the coarse histogram over the fine axis for a pair that turns to
  // convolution: the a = fineRate / (coarseRate x B) fine bins of each coarse record
  // (made when missing) hold its band energies and summed first-order directions at
  // the fine rate; bins past the histogram are freed. Answers the fine bin count.
  std::uint32_t rebin();

  // Floats of one fine sample of a bin of the given order.
  static std::uint32_t sampleFloats(std::uint32_t order) { return ((order + 1) * (order + 1) + 3) / 4 * 4 + 4; }
  // Floats of one coarse accumulator.
  std::uint32_t coarseFloats() const { return ((coarseOrder + 1) * (coarseOrder + 1) + 1) * 4; }

  std::uint32_t flags = 2;
  AlignedArray<EnergyBin> bins;
  BlockAllocator* binAllocator = nullptr;
  std::uint32_t samplesPerBin = 512;
  std::uint32_t fineLength = 0;
  float reciprocalSamplesPerBin = 1.0f / 512.0f;
  float fineRate = 44100.0f;
  float responseGain = 1.0f;
  std::uint32_t defaultOrder = 1;
  float* coarse = nullptr;
  BlockAllocator* coarseAllocator = nullptr;
  std::uint32_t coarseUsed = 0;
  std::uint32_t coarseCapacity = 0;
  std::uint32_t coarseOrder = 1;
  float coarseRate = 44100.0f / 1024.0f;
  float coarseGain = 1.0f;
  PathEnergyMap pathMap;
  float timeOrigin = 0.0f;  // the group's published minimum delay
  std::uint32_t stamp = 0;  // the group's refresh count

 private:
  // Bin k's data, made (and the descriptors grown) when missing; null when memory
  // is short.
  float* fineBin(std::uint32_t k) { return k < bins.size() && bins[k].data ? bins[k].data : makeFineBin(k); }
  float* makeFineBin(std::uint32_t k);
  bool growCoarse(std::uint32_t slot);
};

// A time in slots: NaN and negative times land in slot 0, times beyond the range of
// slots in the last one.
std::uint32_t timeToSlot(float slots);

}  // namespace kyxa

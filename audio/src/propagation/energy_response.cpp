/*
 * Collects energy packets into a response over time. A packet is placed after the time origin,
 * then goes to the fine axis when that is enabled and on to the coarse side: packets without a
 * path id into the coarse histogram, the others into the path map, which keeps one sum per path.
 * Fine bins, coarse records and path sums are created on demand, and a failed allocation costs the
 * packet or part of it rather than stopping the update. A later conversion can rebuild the fine
 * axis from the histogram.
 */
#include "propagation/energy_response.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <xmmintrin.h>

#include "geometric/block_allocator.h"

namespace kyxa {
namespace {

constexpr float kY0 = 0.2820948f;
constexpr float kY1 = 0.48860252f;
constexpr std::uint32_t kLastSlot = 0x7FFFFFFFu;

// Adds gain x the band energies and their first-order direction sums, each per band,
// to an accumulator laid out as energies, W, Y, Z, X: four bands to a lane, each
// product in the order of e, kY0 e and (kY1 a.y) e.
inline void addPerBand(float* accumulator, const EnergyArrival& a, float gain) {
  const __m128 e = _mm_mul_ps(_mm_set1_ps(gain), _mm_loadu_ps(a.bandEnergies));
  auto add = [&](int row, __m128 value) {
    _mm_storeu_ps(accumulator + 4 * row, _mm_add_ps(_mm_loadu_ps(accumulator + 4 * row), value));
  };
  add(0, e);
  add(1, _mm_mul_ps(_mm_set1_ps(kY0), e));
  add(2, _mm_mul_ps(_mm_set1_ps(kY1 * a.y), e));
  add(3, _mm_mul_ps(_mm_set1_ps(kY1 * a.z), e));
  add(4, _mm_mul_ps(_mm_set1_ps(kY1 * a.x), e));
}

}  // namespace

std::uint32_t timeToSlot(float slots) {
  if (!(slots > 0.0f)) return 0;  // NaN too
  // Keeps the cast in range and leaves room for callers to add 1 to the slot without wrapping.
  if (slots >= float(kLastSlot)) return kLastSlot;
  return std::uint32_t(slots);
}

// Entries keep an index rather than a pointer because growing moves the storage; a pointer
// returned here holds until the next growth.
float* PathEnergyMap::takeAccumulator(std::uint32_t& index) {
  if (!freeList_.empty()) {
    index = freeList_[freeList_.size() - 1];
    freeList_.resizeKeep(freeList_.size() - 1);
    return storage_ + std::uint64_t(index) * kAccumulatorFloats;
  }
  if (used_ == capacity_) {
    // Sizes are in bytes: 2560 for the first 32 accumulators, then 5120 and so on, as far as 32
    // bits can hold.
    const std::uint64_t grown = capacity_ == 0 ? 32ull * kAccumulatorBytes : 2ull * capacity_;
    if (grown > UINT32_MAX) return nullptr;
    auto* block = static_cast<float*>(allocateAligned(grown, 16));
    if (!block) return nullptr;
    if (used_) std::memcpy(block, storage_, used_);
    freeAligned(storage_);
    storage_ = block;
    capacity_ = std::uint32_t(grown);
  }
  index = used_ / kAccumulatorBytes;
  used_ += kAccumulatorBytes;
  return storage_ + std::uint64_t(index) * kAccumulatorFloats;
}

void PathEnergyMap::accumulate(const EnergyArrival& a, float time, std::uint32_t stamp, float gain) {
  const float energy = (a.bandEnergies[0] + a.bandEnergies[1] + a.bandEnergies[2] + a.bandEnergies[3]) * gain;
  if (PathEntry* entry = index_.find(a.pathId)) {
    entry->stamp = stamp;
    // Summing energy x time lets the mean be taken later: energy 1 at 0.1 s and 3 at 0.2 s give
    // 0.7 / 4 = 0.175 s.
    entry->weightedTime += energy * time;
    addPerBand(storage_ + std::uint64_t(entry->accumulator) * kAccumulatorFloats, a, gain);
    return;
  }
  std::uint32_t index = 0;
  float* accumulator = takeAccumulator(index);
  if (!accumulator) return;  // memory short: the packet is dropped
  PathEntry* entry = index_.insert(a.pathId, index);
  if (!entry) {
    releaseAccumulator(index);
    return;
  }
  *entry = {index, a.pathId, stamp, energy * time};
  // A reused or freshly allocated accumulator can hold old values.
  std::memset(accumulator, 0, kAccumulatorBytes);
  addPerBand(accumulator, a, gain);
}

bool PathEnergyMap::releaseAccumulator(std::uint32_t accumulator) {
  const std::size_t count = freeList_.size();
  // Growth is by resizing, so the next line brings the size back to one more than the count. On
  // false the accumulator is not listed for reuse.
  if (count == freeList_.capacity() && !freeList_.resizeKeep(count < 8 ? 8 : 2 * count)) return false;
  freeList_.resizeKeep(count + 1);
  freeList_[count] = accumulator;
  return true;
}

void PathEnergyMap::clear() {
  index_.clear();
  freeList_.resizeKeep(0);
  used_ = 0;
}

float* EnergyResponse::makeFineBin(std::uint32_t k) {
  if (k >= bins.size()) {
    const std::size_t count = bins.size();
    std::size_t capacity = bins.capacity();
    if (capacity < k + 1u) {
      // Reserve what the bin needs, then keep doubling from 8 as descriptors append.
      capacity = k + 1u;
      if (!bins.resizeKeep(capacity)) return nullptr;
    }
    bins.resizeKeep(k + 1u);
    // Bins skipped over get a descriptor without data, so a late packet costs no sample memory for
    // the gap before it.
    for (std::size_t i = count; i <= k; ++i) bins[i] = EnergyBin{nullptr, defaultOrder, 1.0f};
  }
  EnergyBin& bin = bins[k];
  if (!bin.data) {
    const std::uint64_t bytes = std::uint64_t(sampleFloats(bin.order)) * samplesPerBin * sizeof(float);
    bin.data = static_cast<float*>(binAllocator ? binAllocator->allocate(bytes) : nullptr);
    if (!bin.data) return nullptr;
    std::memset(bin.data, 0, bytes);
    bin.gain = 1.0f;
  }
  return bin.data;
}

// Doubles from 64 until the slot fits: slot 100 gives 128. The old block stays in use if
// allocation fails, and the new tail is left unset because addArrival zeroes slots as it reaches
// them.
bool EnergyResponse::growCoarse(std::uint32_t slot) {
  std::uint64_t capacity = 64;
  while (capacity < std::uint64_t(slot) + 1) capacity *= 2;
  const std::uint64_t floats = coarseFloats();
  if (!coarseAllocator) return false;
  auto* block = static_cast<float*>(coarseAllocator->allocate(capacity * floats * sizeof(float)));
  if (!block) return false;
  if (coarseUsed) std::memcpy(block, coarse, std::uint64_t(coarseUsed) * floats * sizeof(float));
  if (coarse) coarseAllocator->deallocate(coarse);
  coarse = block;
  coarseCapacity = std::uint32_t(capacity);
  return true;
}

EnergyResponse::FinePlace EnergyResponse::finePlace(const EnergyArrival& a) const {
  FinePlace place{};
  place.time = a.time - timeOrigin;
  if (!(place.time > 0.0f)) place.time = 0.0f;
  const float s = place.time * fineRate;
  place.sample = timeToSlot(s);
  // Sample 1000 with 512 to a bin falls in bin 1 at place 488.
  place.bin = timeToSlot(s * reciprocalSamplesPerBin);
  // Rounding at a bin border can put the sample just outside its bin.
  const std::int64_t offset = std::int64_t(place.sample) - std::int64_t(samplesPerBin) * place.bin;
  place.inBin = offset < 0 ? 0 : offset >= samplesPerBin ? samplesPerBin - 1 : std::uint64_t(offset);
  return place;
}

EnergyResponse::FinePlace EnergyResponse::prefetchArrival(const EnergyArrival& a) const {
  const FinePlace place = finePlace(a);
  if (!(flags & 1u) || a.pathId != 0 || place.bin >= bins.size() || !bins[place.bin].data) return place;
  const EnergyBin& bin = bins[place.bin];
  __builtin_prefetch(bin.data + place.inBin * sampleFloats(bin.order), 1);
  return place;
}

void EnergyResponse::addArrival(const EnergyArrival& a, const FinePlace& place) {
  const float t = place.time;
  if (flags & 1u) {
    const std::uint32_t k = place.bin;
    if (float* data = fineBin(k)) {
      // Packets of identified paths also make their bin and extend the length, though their energy
      // goes to the path map alone.
      if (place.sample + 1 > fineLength) fineLength = place.sample + 1;
      if (a.pathId == 0) {
        const EnergyBin& bin = bins[k];
        const float g = bin.gain;
        // A fine sample has one set of direction sums for all bands, so they take the total
        // energy, where the coarse records keep them per band.
        const float energy = (a.bandEnergies[0] + a.bandEnergies[1] + a.bandEnergies[2] + a.bandEnergies[3]) * g;
        float* slot = data + place.inBin * sampleFloats(bin.order);
        const __m128 bands = _mm_mul_ps(_mm_set1_ps(g), _mm_loadu_ps(a.bandEnergies));
        const __m128 directions = _mm_setr_ps(kY0, kY1 * a.y, kY1 * a.z, kY1 * a.x);
        _mm_storeu_ps(slot, _mm_add_ps(_mm_loadu_ps(slot), bands));
        _mm_storeu_ps(slot + 4, _mm_add_ps(_mm_loadu_ps(slot + 4), _mm_mul_ps(directions, _mm_set1_ps(energy))));
      }
    }
  }
  const std::uint32_t j = timeToSlot(t * coarseRate);
  if (j >= coarseCapacity && !growCoarse(j)) return;
  if (j >= coarseUsed) {
    const std::uint64_t floats = coarseFloats();
    // Clears every slot from the old end up to and including j: with 3 in use and j = 5, slots 3,
    // 4 and 5.
    std::memset(coarse + std::uint64_t(coarseUsed) * floats, 0, (std::uint64_t(j) + 1 - coarseUsed) * floats * 4);
    coarseUsed = j + 1;
  }
  if (a.pathId == 0) {
    addPerBand(coarse + std::uint64_t(j) * coarseFloats(), a, coarseGain);
  } else {
    pathMap.accumulate(a, t, stamp, coarseGain);
  }
}

void EnergyResponse::releaseFineBins() {
  for (EnergyBin& bin : bins) {
    if (bin.data && binAllocator) binAllocator->deallocate(bin.data);
  }
  bins.resizeKeep(0);
  fineLength = 0;
}

std::uint32_t EnergyResponse::rebin() {
  const std::uint32_t b = std::max<std::uint32_t>(samplesPerBin, 1);
  const float perRecord = coarseRate > 0.0f ? fineRate / (coarseRate * float(b)) : 1.0f;
  const std::uint32_t a = perRecord >= 1.0f ? std::uint32_t(std::lround(perRecord)) : 1u;
  // Spreads a record's energy evenly over its samples so the total is kept. At the default rates a
  // record spans 1024 samples, hence two bins of 512 and a factor of 1/1024.
  const float o = fineRate > 0.0f ? coarseRate / fineRate : 0.0f;
  const std::uint32_t floats = coarseFloats();
  std::uint32_t count = 0;
  for (; count < coarseUsed; ++count) {
    const float* record = coarse + std::uint64_t(count) * floats;
    float sample[4 + 4];
    for (int k = 0; k < 4; ++k) sample[k] = record[k] * o;
    for (int h = 0; h < 4; ++h)
      sample[4 + h] = (record[4 * (h + 1)] + record[4 * (h + 1) + 1] + record[4 * (h + 1) + 2] + record[4 * (h + 1) + 3]) * o;
    std::uint32_t made = 0;
    for (; made < a; ++made) {
      float* data = fineBin(count * a + made);
      if (!data) break;  // memory short: the histogram ends here
      const std::uint32_t stride = sampleFloats(bins[count * a + made].order);
      for (std::uint32_t i = 0; i < b; ++i) {
        float* slot = data + std::uint64_t(i) * stride;
        std::fill_n(slot, stride, 0.0f);
        std::copy_n(sample, 8, slot);
      }
    }
    if (made < a) break;
  }
  // A record whose bins could not all be made is dropped whole, so the axis ends on a record
  // border.
  const std::uint32_t kept = count * a;
  for (std::uint32_t k = kept; k < bins.size(); ++k)
    if (bins[k].data && binAllocator) binAllocator->deallocate(bins[k].data);
  if (bins.size() > kept) bins.resizeKeep(kept);
  fineLength = kept * b;
  return kept;
}

// Also run by the destructor. Rates, flags, time origin and stamp are left as they are.
void EnergyResponse::reset() {
  releaseFineBins();
  if (coarse && coarseAllocator) coarseAllocator->deallocate(coarse);
  coarse = nullptr;
  coarseUsed = coarseCapacity = 0;
  coarseGain = 1.0f;
  pathMap.clear();
}

}  // namespace kyxa

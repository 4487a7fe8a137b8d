/*
 * Maintains the energy responses of a snapshot's source groups around a trace. Before it,
 * smoothSourceEnergies scales the old energy down to make room for the new; after it,
 * updateRequiredIRLengths finds how long each response stays audible, and estimateLateReverb fits
 * the tail from the coarse histogram. All of them work in place on the groups in activeGroups,
 * where null slots are skipped. Trimming shortens the coarse histogram itself, so an estimate made
 * after it sees only the records that were kept.
 */
#include "rendering/path_bookkeeping.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometric/block_allocator.h"
#include "platform/memory.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/source_group.h"
#include "rendering/late_reverb_estimate.h"

namespace kyxa {
namespace {

constexpr std::uint32_t kFineAxis = 1;
constexpr std::uint32_t kCoarseAxis = 2;
constexpr std::uint32_t kMaximumPathAge = 2;
// Below this total a path's time sum is used undivided, which avoids dividing by zero.
constexpr float kSilent = 1e-15f;

bool audible(const float* energies, const float threshold[4]) {
  return energies[0] > threshold[0] || energies[1] > threshold[1] || energies[2] > threshold[2] ||
         energies[3] > threshold[3];
}

void scale(float* values, std::uint64_t count, float factor) {
  for (std::uint64_t i = 0; i < count; ++i) values[i] *= factor;
}

void smoothGroup(SourceGroup& group) {
  EnergyResponse& response = group.response;
  if (response.flags & kFineAxis) {
    for (EnergyBin& bin : response.bins) {
      if (!bin.data) continue;
      const std::uint64_t floats = std::uint64_t(EnergyResponse::sampleFloats(bin.order)) * response.samplesPerBin;
      // A gain of exactly 1 clears the bin instead of multiplying by 0, which would keep any NaN
      // or infinity already stored in it.
      if (bin.gain != 1.0f)  // NaN too
        scale(bin.data, floats, 1.0f - bin.gain);
      else
        std::memset(bin.data, 0, floats * sizeof(float));
    }
  }
  // The share of old energy that survives: a coarseGain of 0.25 keeps 0.75. The path map decays by
  // it even when there is no coarse histogram.
  const float kept = 1.0f - response.coarseGain;
  response.pathMap.decay(kept, response.stamp, kMaximumPathAge);
  if (!response.coarse) return;
  const std::uint64_t floats = std::uint64_t(response.coarseUsed) * response.coarseFloats();
  // A smoothing factor of 1 or more, or NaN, ends in the clearing branch, so the coarse histogram
  // never turns negative through its factor.
  if (kept > 0.0f)
    scale(response.coarse, floats, kept);
  else
    std::memset(response.coarse, 0, floats * sizeof(float));
}

// Drops the fine bins past the last audible sample; answers the remaining length in
// seconds.
float trimFineBins(EnergyResponse& response, const float threshold[4]) {
  const std::uint32_t b = response.samplesPerBin;
  // Walks back from the end and frees silent bins until one holds an audible sample. That bin
  // stays allocated whole, and only fineLength marks the cut inside it.
  while (response.bins.size() > 0) {
    const std::uint32_t last = std::uint32_t(response.bins.size() - 1);
    EnergyBin& bin = response.bins[last];
    if (bin.data) {
      const std::uint32_t stride = EnergyResponse::sampleFloats(bin.order);
      for (std::uint32_t o = b; o-- > 0;) {
        if (!audible(bin.data + std::uint64_t(o) * stride, threshold)) continue;
        // With 4 samples per bin, an audible sample 1 in bin 2 gives 2 * 4 + 1 + 1 = 10 samples,
        // or 0.1 s at a fineRate of 100.
        response.fineLength = last * b + o + 1;
        return response.fineRate > 0.0f ? float(response.fineLength) / response.fineRate : 0.0f;
      }
      // The memory belongs to the bin allocator, so it has to go back before resizeKeep drops the
      // bin that points to it.
      if (response.binAllocator) response.binAllocator->deallocate(bin.data);
      bin.data = nullptr;
    }
    response.bins.resizeKeep(last);
  }
  response.fineLength = 0;
  return 0.0f;
}

// The coarse histogram's audible length in seconds, up to its last audible record;
// with `cut` the records after it are dropped.
float audibleCoarse(EnergyResponse& response, const float threshold[4], bool cut) {
  std::uint32_t used = 0;
  const std::uint32_t stride = response.coarseFloats();
  for (std::uint32_t k = response.coarseUsed; k-- > 0;) {
    if (audible(response.coarse + std::uint64_t(k) * stride, threshold)) {
      // An index turned into a length: a last audible record 6 gives 7 records, or 0.14 s at a
      // coarseRate of 50.
      used = k + 1;
      break;
    }
  }
  if (cut) response.coarseUsed = used;
  return response.coarseRate > 0.0f ? float(used) / response.coarseRate : 0.0f;
}

void updateGroupLength(SourceGroup& group, const float threshold[4], bool trim) {
  EnergyResponse& response = group.response;
  float duration = 0.0f;
  if (response.flags & kFineAxis) {
    response.pathMap.sortByTime();
    // Without `trim` the fine axis adds nothing to the duration, so a group with only that axis
    // gets 0.
    if (trim) duration = trimFineBins(response, threshold);
  }
  if (response.flags & kCoarseAxis) {
    PathEnergyMap& map = response.pathMap;
    // The loudest paths must be picked against this threshold before the loop reads them; a path
    // can arrive later than the last audible histogram record and then sets the duration.
    map.selectLoudest(threshold);
    float latest = 0.0f;
    for (std::uint32_t i = 0; i < map.loudestKept; ++i)
      if (const PathEntry* entry = map.find(map.loudest[i].pathId)) latest = std::max(latest, map.meanTime(*entry));
    duration = std::max(duration, std::max(audibleCoarse(response, threshold, trim), latest));
  }
  group.requiredDuration = duration;
}

}  // namespace

void smoothSourceEnergies(PropagationSnapshot& snapshot) {
  for (SourceGroup* group : snapshot.activeGroups)
    if (group) smoothGroup(*group);
}

void updateRequiredIRLengths(PropagationSnapshot& snapshot, bool trim) {
  // activeGroups holds the listeners' groups one after another, in listener order. The count is
  // capped at what remains: listeners with 3 and 4 sources over 5 groups get 3 and 2. Null groups
  // still take up their place, so `first` moves on by the full count.
  std::uint32_t first = 0;
  for (const ListenerEntry& listener : snapshot.listeners) {
    const std::uint32_t count =
        std::min<std::uint32_t>(listener.virtualSourceCount, std::uint32_t(snapshot.activeGroups.size()) - first);
    for (std::uint32_t g = first; g < first + count; ++g) {
      SourceGroup* group = snapshot.activeGroups[g];
      if (!group) continue;
      // The listener's threshold as an energy of this group's sources; a silent group
      // reaches no threshold above 0.
      float threshold[4];
      for (int b = 0; b < 4; ++b) {
        const float level = listener.bandLevels[b] * listener.bandLevels[b];
        // A band level of 0.01 and a total power of 4 give 0.0001 / 4 = 0.000025. The level is
        // tested first, so a zero level gives 0 even for a silent group, never 0 / 0.
        threshold[b] = level == 0.0f ? 0.0f : group->totalPower > 0.0f ? level / group->totalPower : INFINITY;
      }
      updateGroupLength(*group, threshold, trim);
    }
    first += count;
  }
}

void estimateLateReverb(SourceGroup& group, AlignedArray<float>& copy) {
  EnergyResponse& response = group.response;
  const std::uint32_t count = response.coarse ? response.coarseUsed : 0;
  constexpr std::uint32_t kBinFloats = sizeof(ReverbHistogramBin) / sizeof(float);
  // Works on a copy, since the paths added below must not enter the group's own histogram. If
  // memory is short, the previous estimate stays as it was.
  if (!copy.resize(std::uint64_t(count) * kBinFloats)) return;
  auto* bins = reinterpret_cast<ReverbHistogramBin*>(copy.data());
  const std::uint32_t stride = response.coarseFloats();
  double totals[4] = {0, 0, 0, 0};
  for (std::uint32_t k = 0; k < count; ++k) {
    std::memcpy(bins[k], response.coarse + std::uint64_t(k) * stride, sizeof(ReverbHistogramBin));
    for (int b = 0; b < 4; ++b) totals[b] += bins[k][0][b];
  }
  // Paths quieter than the histogram's mean band total join the tail at their mean
  // arrival time.
  const double mean = 0.25 * (totals[0] + totals[1] + totals[2] + totals[3]);
  response.pathMap.forEachPath([&](const PathEntry& entry, const float* values) {
    const float total = values[0] + values[1] + values[2] + values[3];
    // Written as a negated comparison so that a path with a NaN total is left out too.
    if (!(double(total) < mean)) return;
    const float time = total < kSilent ? entry.weightedTime : entry.weightedTime / total;
    const float slot = time * response.coarseRate;
    // Must come before the cast to an index: it rejects NaN, negative times and times past the
    // histogram. A total of 0.02 with a time sum of 0.006 arrives at 0.3 s, which is slot 15 at a
    // coarseRate of 50.
    if (!(slot >= 0.0f) || slot >= float(count)) return;
    for (int b = 0; b < 4; ++b) bins[std::uint32_t(slot)][0][b] += values[b];
  });
  estimateLateReverb(bins, count, response.coarseRate, response.coarseGain, group.lateReverbFirstEstimate != 0,
                     group.lateReverb);
  // Cleared only after an estimate was made, so a return for lack of memory leaves the next one
  // marked as the first.
  group.lateReverbFirstEstimate = 0;
}

void estimateLateReverb(PropagationSnapshot& snapshot, AlignedArray<float>& scratch) {
  for (SourceGroup* group : snapshot.activeGroups)
    if (group && (group->response.flags & kCoarseAxis)) estimateLateReverb(*group, scratch);
}

}  // namespace kyxa

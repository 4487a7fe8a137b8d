/*
 * Keeps the filter spectra and scratch records that response synthesis reuses between updates.
 * Spectra are rebuilt only when one of their inputs changes, while the scratch list only grows
 * until destruction.
 */
#include "rendering/jobs/pair_synthesis_data.h"

#include <algorithm>
#include <new>

namespace kyxa {

PairSynthesisData::~PairSynthesisData() {
  for (IRScratch* scratch : scratch_) {
    scratch->~IRScratch();
    freeAligned(scratch);
  }
}

bool PairSynthesisData::rebuildSpectra(std::int32_t bandCount, float sampleRate, std::uint64_t segment) {
  const bool newBands = bands_.count() != bandCount;
  if (newBands) {
    bands_ = FrequencyBands(bandCount, 40.0f, 15000.0f);
    spectra_.destroyFilters();
  }
  if (newBands || segment_ != segment || spectra_.sampleRate != sampleRate || !spectra_.filters) {
    // Zero marks the spectra as unbuilt, so after a failed build the next call with a non-zero
    // segment builds again.
    segment_ = 0;
    if (!buildSynthesisFilters(bands_, sampleRate, segment, 0, spectra_)) return false;
    segment_ = segment;
  }
  return true;
}

bool PairSynthesisData::prepareScratch(std::uint64_t workers, bool fixedSeeds) {
  while (scratch_.size() < std::max<std::uint64_t>(workers, 1)) {
    void* block = allocateAligned(sizeof(IRScratch), alignof(IRScratch) < 16 ? 16 : alignof(IRScratch));
    if (!block) return false;
    auto* scratch = new (block) IRScratch();
    if (!fixedSeeds) scratch->random.seedFromClock();
    // A record that the list did not take has no other owner and is released here.
    if (!scratch_.push(scratch)) {
      scratch->~IRScratch();
      freeAligned(block);
      return false;
    }
  }
  return true;
}

}  // namespace kyxa

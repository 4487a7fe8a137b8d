#pragma once

#include <cstdint>

#include "mesh_simplification/record_array.h"
#include "platform/frequency_bands.h"
#include "platform/memory.h"
#include "rendering/jobs/ir_jobs.h"
#include "rendering/synthesis/band_filter_spectra.h"

namespace kyxa {

// What every pair's response synthesis shares besides the context's noise source:
// the band filter spectra of the synthesis length and one scratch record per worker
// (the first also used inline).
class PairSynthesisData {
 public:
  PairSynthesisData() = default;
  PairSynthesisData(const PairSynthesisData&) = delete;
  PairSynthesisData& operator=(const PairSynthesisData&) = delete;
  ~PairSynthesisData();

  // The spectra, rebuilt when the band count, rate or segment length changed (a
  // new band count first releases the old filters): the context's rate-dependent data,
  // rebuilt at construction and on every sample-rate change. False when memory is
  // short or a transform cannot be made.
  bool rebuildSpectra(std::int32_t bandCount, float sampleRate, std::uint64_t segment);
  // At least `workers` scratch records (at least one), new ones seeded from the clock
  // unless the seeds are fixed; existing ones are kept. False when memory is short.
  bool prepareScratch(std::uint64_t workers, bool fixedSeeds);

  const BandFilterSpectra& spectra() const { return spectra_; }
  const FrequencyBands& bands() const { return bands_; }
  std::uint64_t scratchCount() const { return scratch_.size(); }
  IRScratch& scratch(std::uint64_t worker) { return *scratch_[std::uint32_t(worker)]; }
  std::uint64_t segment() const { return segment_; }

  // Settings of the pairs' responses: the gain of every pair, the frames every filter
  // is delayed by, the longest time the listener's turn is predicted over and the two
  // latencies of the pipeline (s).
  float globalGain = 1.0f;
  std::uint64_t extraDelayFrames = 0;
  float predictionLimit = 0.1f;
  float pipelineLatency[2] = {0.0f, 0.0f};

 private:
  BandFilterSpectra spectra_;
  FrequencyBands bands_{4, 40.0f, 15000.0f};
  math::RecordArray<IRScratch*> scratch_;
  std::uint64_t segment_ = 0;
};

}  // namespace kyxa

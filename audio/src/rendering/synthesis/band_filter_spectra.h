#pragma once

#include <cstdint>

#include "direct_renderer/band_filters.h"
#include "dsp/fft/real_fft.h"
#include "platform/memory.h"
#include "rendering/synthesis/lane_fft.h"

namespace kyxa {

class FrequencyBands;

// The transforms and crossover of impulse-response synthesis, all of size 2N.
struct BandFilterSet {
  CrossoverFilterBank crossover;
  LaneFFT lanes;
  RealFFT transform;

  // False (with nothing left set up) when a transform cannot be made.
  bool initialize(std::int32_t size);
  std::int32_t size() const { return lanes.size(); }
};

// The spectra of the four band filters for synthesis of length N: 2N four-lane
// values in the lane spectrum layout (DC, Nyquist, then real and imaginary vector
// of each bin), lane b the spectrum of band b's crossover filter, windowed to N
// samples and scaled by 1 / (2N).
struct BandFilterSpectra {
  BandFilterSpectra() = default;
  ~BandFilterSpectra() { destroyFilters(); }
  BandFilterSpectra(const BandFilterSpectra&) = delete;
  BandFilterSpectra& operator=(const BandFilterSpectra&) = delete;

  void destroyFilters();

  BandFilterSet* filters = nullptr;
  RealFFT transform;  // of the context's second transform length
  AlignedArray<float> spectra;
  std::uint32_t lanes = 0;
  std::uint64_t length = 0;  // 2N
  float sampleRate = 0.0f;
};

// Rebuilds the spectra for the band edges at the sample rate and synthesis length
// N; the second transform is (re)made when its length changed (released for 0).
// False when a transform cannot be made or memory is short.
bool buildSynthesisFilters(const FrequencyBands& bands, float sampleRate, std::uint64_t synthesisLength,
                           std::uint64_t secondTransformLength, BandFilterSpectra& holder);

}  // namespace kyxa

#pragma once

#include <cstdint>

#include "dsp/hrtf/hrtf_data.h"
#include "platform/memory.h"
#include "platform/sample_buffer.h"
#include "rendering/synthesis/resampling_table.h"

namespace kyxa {

class FrequencyBands;
class HRTF;
class RealFFT;
class SHDataSet;

// The direct sound of a pair for 4, 8 or 12 bands: entries of 17 band vectors (band
// energies, then the 16 order-3 harmonic coefficients per band), its delay and the
// time offset removed from the whole response (s).
struct DirectPathInput {
  const float* entries = nullptr;
  std::uint64_t entryCount = 0;
  int bandCount = 4;  // the harmonic-domain binaural form takes 4 only
  float delay = 0.0f;
  float offset = 0.0f;
  float sampleRate = 48000.0f;
  const FrequencyBands* bands = nullptr;
  std::uint64_t length = 0;  // N, the samples of the band-shaped filter
  float distanceWeight = 0.0f;            // single direction: > 0 when the direction holds
  float direction[3] = {0.0f, 0.0f, 0.0f};  // single direction, world frame
};

// Grow-only work of the direct path; the resampler is rebuilt only when its
// input length, output count or ratio change. The HRTF lookups work in `lookup`, so
// that workers sharing one HRTF object do not share its workspace.
struct DirectPathScratch {
  AlignedArray<float> work;
  AlignedArray<float*> channels;
  ResamplingTable resampler;
  HRTFData lookup;
};

// Adds the direct path into the harmonic channels (up to 16) of the response from
// frame floor(max(0, delay - offset) * rate): one shelving filter shaped by the
// square root of the summed band energies, per channel scaled by the band mean of
// the energy-weighted coefficient. Frames beyond the buffer are left out. False for
// a band count other than 4, 8 or 12 and when memory is short.
bool renderDirectPathAmbisonic(const DirectPathInput& input, SampleBuffer& response, DirectPathScratch& scratch);

// Adds the direct path for a binaural listener in the harmonic domain (four bands,
// the lanes of the HRTF spectra): each entry's
// order-3 coefficients rotated by the listener rotation (rows x, y, z), weighted by
// its band energies and applied to the listener's harmonic HRTF spectra (order 3 or
// less, lane layout, length N = input.length), normalised by the square root of the
// total energy, transformed back and added into the ears from the start frame.
// Nothing is added when no entry carries energy. False when the HRTF does not fit
// or memory is short.
bool renderDirectPathBinaural(const DirectPathInput& input, const float rotation[9], const SHDataSet& hrtf,
                              const RealFFT& transform, SampleBuffer& response, DirectPathScratch& scratch);

// Adds a single-direction direct path for a binaural listener through its HRTF
// object: the responses for the direction (world direction, or straight ahead when
// the distance weight is not positive, turned into the listener frame by the
// rotation rows and into the HRTF's frame by its orientation), each ear shaped by
// the band cascade of the square-rooted energies, resampled to the pair's rate when
// the HRTF's differs, and added at the start frame plus the ear's rounded delay
// (HRTFs with per-ear delays). False when memory is short.
bool renderDirectPathSingle(const DirectPathInput& input, const float rotation[9], HRTF& hrtf, SampleBuffer& response,
                            DirectPathScratch& scratch);

}  // namespace kyxa

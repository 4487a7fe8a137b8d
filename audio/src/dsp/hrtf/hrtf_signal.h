#pragma once

#include <cstdint>

#include "dsp/hrtf/hrtf_data.h"

namespace kyxa {

class HRTF;

// Builds an ordered spectrum of n points from n / 2 + 1 magnitudes (logarithms
// when `logarithmic`): linear phase for phase option 1, minimum phase otherwise.
void magnitudeToSpectrum(const float* magnitudes, float* spectrum, std::uint64_t n, std::uint32_t phase,
                         bool logarithmic, HRTFData& scratch);

// Per-response conversions between the stored formats, through the ordered
// spectrum of n = fftSize points. `length` is the time-domain length.
struct ResponseCodec {
  std::uint64_t length;
  std::uint64_t n;
  std::uint32_t phase;
  HRTFData& scratch;

  // Any format to its ordered spectrum (n floats).
  void toSpectrum(std::uint32_t format, const float* stored, float* spectrum) const;
  // Ordered spectrum to any format's stored floats.
  void fromSpectrum(std::uint32_t format, float* spectrum, float* stored) const;
  // Stored floats of one format into another's, with the direct paths of the
  // magnitude formats.
  void convert(std::uint32_t from, const float* source, std::uint32_t to, float* target) const;
};

}  // namespace kyxa

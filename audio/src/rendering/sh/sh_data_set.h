#pragma once

#include <cstdint>

#include "platform/memory.h"

namespace kyxa {

class FrequencyBands;
class HRTF;

// Spherical-harmonic data of the renderer: per coefficient (ACN order) `count`
// channels (ears or bands) of `length` samples or bins. Coefficient i, channel j
// starts at (i * count + j) * floatsPerChannel(). Layout 4 holds length / 2 bins of
// eight floats per channel: four real parts, then four imaginary parts, one per
// lane; bin 0 holds DC in its real parts and Nyquist in its imaginary parts.
class SHDataSet {
 public:
  enum Layout : std::uint64_t { kNone = 0, kRealSamples = 1, kLaneSpectra = 4 };

  // Sets count, order, layout 0 and (order + 1)^2 * count floats; null when memory is short.
  float* reset(std::uint64_t count, std::uint64_t order);
  // Grows the block when floats exceed the capacity (contents not kept); sets the size.
  bool resize(std::uint64_t floats);

  // Each form reads the coefficients that the converted HRTF's last block holds; an
  // empty block gives order 0 and zeros.
  // Per-band averages of every coefficient of the HRTF's harmonic magnitudes.
  bool fromHRTFBands(const HRTF& hrtf, const FrequencyBands& bands, std::uint64_t maxOrder);
  // Harmonic impulse responses (at most order 3), scaled by 1 / length.
  bool fromHRTFTimeDomain(const HRTF& hrtf, std::uint64_t length, float sampleRate, std::uint64_t maxOrder);
  // Harmonic spectra (at most order 3) times the four band spectra, in layout 4.
  // bandSpectra holds bins of eight floats in that layout, bandSpectraFloats in all.
  bool fromHRTFFiltered(const HRTF& hrtf, std::uint64_t length, float sampleRate, std::uint64_t maxOrder,
                        const float* bandSpectra, std::uint64_t bandSpectraFloats);
  // The second step of the filtered form, from an HRTF already in harmonic spectra.
  bool fromConverted(const HRTF& converted, const float* bandSpectra, std::uint64_t bandSpectraFloats);

  // Rotates the set into `out` (orders 0 to 5): three rows of four floats, the
  // fourth of each ignored.
  bool rotate(const float rotation[12], SHDataSet& out) const;

  std::uint64_t floatsPerChannel() const { return layout == kLaneSpectra ? length / 2 * 8 : length; }
  std::uint64_t floatsPerCoefficient() const { return count * floatsPerChannel(); }
  float* data() { return storage_.data(); }
  const float* data() const { return storage_.data(); }
  void zero() { storage_.zero(); }
  std::uint64_t size() const { return storage_.size(); }
  std::uint64_t capacity() const { return storage_.capacity(); }

  std::uint64_t order = 0;
  std::uint64_t count = 0;
  std::uint64_t length = 0;
  std::uint64_t layout = kNone;
  // The HRTF that the per-band form was made from (that form has no length).
  const HRTF* source = nullptr;

 private:
  AlignedArray<float> storage_;
};

// Order of a converted HRTF's harmonic block of c coefficients: round(sqrt(c)) - 1, 0 for none.
std::uint64_t orderFromChannels(std::uint64_t coefficients);

}  // namespace kyxa

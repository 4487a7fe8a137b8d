/*
 * Prepares the band filters used in segment convolution. The crossover is run on a unit impulse,
 * its four band responses are windowed and zero-padded to twice their length, and one four-lane
 * transform turns them into spectra. The holder keeps its transforms between calls and remakes
 * them only when their sizes change.
 */
#include "rendering/synthesis/band_filter_spectra.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

#include "dsp/simd/kernels.h"
#include "platform/frequency_bands.h"
#include "rendering/kernels/flush_to_zero.h"

namespace kyxa {

bool BandFilterSet::initialize(std::int32_t n) {
  crossover = {};
  if (lanes.initialize(n) && transform.initialize(n)) return true;
  lanes.release();
  transform.release();
  return false;
}

// The set was built by placement new in aligned memory, so it needs an explicit destructor call
// and freeAligned rather than delete.
void BandFilterSpectra::destroyFilters() {
  if (!filters) return;
  filters->~BandFilterSet();
  freeAligned(filters);
  filters = nullptr;
}

bool buildSynthesisFilters(const FrequencyBands& bands, float sampleRate, std::uint64_t synthesisLength,
                           std::uint64_t secondTransformLength, BandFilterSpectra& holder) {
  const std::uint64_t n = synthesisLength, size = 2 * n;
  // Both lengths are narrowed to 32-bit integers for the transforms below.
  if (n == 0 || size > INT32_MAX || secondTransformLength > INT32_MAX) return false;
  holder.lanes = 4;
  holder.length = size;
  holder.sampleRate = sampleRate;
  if (std::uint64_t(holder.transform.size()) != secondTransformLength) {
    holder.transform.release();
    if (secondTransformLength && !holder.transform.initialize(std::int32_t(secondTransformLength))) return false;
  }
  if (holder.filters && std::uint64_t(holder.filters->size()) != size) holder.destroyFilters();
  if (!holder.filters) {
    void* block = allocateAligned(sizeof(BandFilterSet), alignof(BandFilterSet));
    if (!block) return false;
    auto* set = new (block) BandFilterSet;
    if (!set->initialize(std::int32_t(size))) {
      set->~BandFilterSet();
      freeAligned(block);
      return false;
    }
    holder.filters = set;
  }
  BandFilterSet& set = *holder.filters;
  set.crossover.design(bands, sampleRate);
  if (!holder.spectra.resize(4 * size)) return false;
  float* spectra = holder.spectra.data();
  {
    FlushToZero flush;
    // The impulse sits in the upper half, which the N filtered frames do not reach.
    float* impulse = spectra + 7 * n;
    // With n = 256 the buffer holds 2048 floats: the responses fill 0 to 1023 and the impulse 1792
    // to 2047.
    std::memset(impulse, 0, n * sizeof(float));
    impulse[0] = 1.0f;
    CrossoverState state;
    state.process(set.crossover, impulse, spectra, n);
  }
  // Clears the impulse too. The zero half leaves room for the convolution tail, which would
  // otherwise wrap onto the start.
  std::memset(spectra + 4 * n, 0, 4 * n * sizeof(float));
  const float pi = std::numbers::pi_v<float>;
  for (std::uint64_t b = 0; b < n; ++b) {
    // This is the falling half of a Hann window, near 1 at b = 0 and 0 at b = n - 1. The max below
    // keeps rounding from handing sqrt a negative value.
    const float c = std::cos(2.0f * pi * float(b + n) / float(size - 1));
    const float window = std::sqrt(std::max(0.0f, 0.5f - 0.5f * c));
    for (int lane = 0; lane < 4; ++lane) spectra[4 * b + lane] *= window;
  }
  set.lanes.forward(spectra, spectra);
  // The inverse transform is unscaled, so its factor is put into the filters once.
  simd::scale(spectra, 1.0f / float(size), 4 * size);
  return true;
}

}  // namespace kyxa

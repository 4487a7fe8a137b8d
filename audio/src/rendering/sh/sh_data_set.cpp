/*
 * Turns a head-related transfer function into spherical-harmonic tables in one of three forms:
 * magnitude averages per frequency band, scaled time samples, or spectra already multiplied by a
 * four-lane filter. Each path converts the input, checks the result with usable, takes the last
 * shell, sizes the storage and only then fills it. The count, order, length and layout fields
 * describe how the one shared storage is to be read, so they must change together with it.
 */
#include "rendering/sh/sh_data_set.h"

#include <algorithm>
#include <cmath>

#include "dsp/hrtf/hrtf.h"
#include "dsp/simd/kernels.h"
#include "platform/frequency_bands.h"

namespace kyxa {
namespace {

// Caps the time-domain and filtered forms at 16 coefficients whatever maxOrder asks for; the band
// form is bounded by maxOrder alone.
constexpr std::uint64_t kMaxFilterOrder = 3;

std::uint64_t coefficientsOf(std::uint64_t order) { return (order + 1) * (order + 1); }

// The harmonic form of `hrtf` in the given format, made with the engine's encoding
// parameters (design encoding, interpolated, 2000 samples, 1 to 6 kHz).
bool convert(const HRTF& hrtf, HRTF& out, std::uint64_t length, float sampleRate, std::uint32_t format,
             std::uint64_t maxOrder) {
  HRTFSHParameters parameters;
  parameters.method = 3;
  parameters.interpolate = 1;
  parameters.maxOrder = maxOrder;
  parameters.sampleCount = 2000;
  parameters.lowFrequency = 1000.0f;
  parameters.highFrequency = 6000.0f;
  return hrtf.prepare(out, length, sampleRate, HRTFDomain::SphericalHarmonic, format, 0, parameters);
}

// Must pass before shells.back() is used, which is undefined on an empty list.
bool usable(const HRTF& converted, std::uint32_t format) {
  return converted.domain == HRTFDomain::SphericalHarmonic && converted.format == format && !converted.shells.empty() &&
         converted.channelCount != 0;
}

// Linear interpolation of a run of bin values at frequency f, bins w Hz apart.
float valueAt(const float* s, std::uint64_t bins, float f, float w) {
  // Needs at least one bin, as bins - 1 is unsigned. With bins 100 Hz apart, 250 Hz gives position
  // 2.5, halfway between bins 2 and 3; frequencies outside the range take the nearest end value.
  const float position = std::clamp(f / w, 0.0f, float(bins - 1));
  const std::uint64_t k = std::min<std::uint64_t>(std::uint64_t(position), bins - 1);
  const std::uint64_t next = std::min(k + 1, bins - 1);
  return s[k] + (position - float(k)) * (s[next] - s[k]);
}

// The mean over [lo, hi] of the bins' linear interpolation, held at the last bin's
// value above it. A band inside one bin is the trapezoid of its two end values.
float bandAverage(const float* s, std::uint64_t bins, float lo, float hi, float w) {
  // An empty or reversed band would divide by zero below, so it becomes a point value.
  if (!(hi > lo)) return valueAt(s, bins, lo, w);
  const std::uint64_t last = bins - 1;
  float sum = 0.0f;
  // Sums one trapezoid per bin interval, cut to the band; lo must not be negative. With bins 100
  // Hz apart and s[k] = k, the band 50 to 250 Hz adds 37.5 + 150 + 112.5 = 300, and dividing by
  // 200 gives 1.5.
  for (std::uint64_t k = std::uint64_t(std::floor(lo / w)); k < last; ++k) {
    const float from = std::max(lo, float(k) * w);
    const float to = std::min(hi, float(k + 1) * w);
    if (to > from) sum += (valueAt(s, bins, from, w) + valueAt(s, bins, to, w)) * (to - from) / 2.0f;
    if (to >= hi) break;
  }
  // A band wholly above the last bin skips the loop's sum and gets exactly that bin's value.
  const float held = std::max(lo, float(last) * w);
  if (hi > held) sum += s[last] * (hi - held);
  return sum / (hi - lo);
}

}  // namespace

std::uint64_t orderFromChannels(std::uint64_t coefficients) {
  if (coefficients == 0) return 0;
  return std::uint64_t(std::lround(std::sqrt(double(coefficients)))) - 1;
}

bool SHDataSet::resize(std::uint64_t floats) { return storage_.resize(floats); }

// Prepares an empty table for the caller to fill; nullptr means the storage could not be sized.
float* SHDataSet::reset(std::uint64_t newCount, std::uint64_t newOrder) {
  count = newCount;
  order = newOrder;
  layout = kNone;
  if (!resize(coefficientsOf(newOrder) * newCount)) return nullptr;
  return data();
}

bool SHDataSet::fromHRTFBands(const HRTF& hrtf, const FrequencyBands& bands, std::uint64_t maxOrder) {
  // Keeps the address, not a copy, and sets it before the conversion can fail.
  source = &hrtf;
  HRTF converted;
  if (!convert(hrtf, converted, hrtf.length, hrtf.sampleRate, Magnitude, maxOrder)) return false;
  if (!usable(converted, Magnitude) || converted.fftSize == 0) return false;
  const HRTFShell& block = *converted.shells.back();
  const std::uint64_t newOrder = std::min(orderFromChannels(block.count), maxOrder);
  const std::uint64_t bandCount = std::uint64_t(bands.count());
  const std::uint64_t g = coefficientsOf(newOrder);
  if (!resize(g * bandCount)) return false;
  order = newOrder;
  count = bandCount;
  layout = kNone;
  length = 0;
  // The magnitudes run from DC to Nyquist inclusive: an FFT of 512 at 48 kHz has 257 bins, 93.75
  // Hz apart.
  const std::uint64_t bins = converted.fftSize / 2 + 1;
  const float w = converted.sampleRate / float(converted.fftSize);
  zero();
  for (std::uint64_t i = 0; i < std::min(g, block.count); ++i) {
    // Row 0 alone is read, so the band table describes the first channel.
    const float* s = block.responses.row(0) + i * converted.stride;
    for (std::uint64_t b = 0; b < bandCount; ++b) {
      // Each band starts at the edge of the one before, and the first at 0 Hz, so the bands join
      // without gaps.
      const float lo = b == 0 ? 0.0f : bands.edge(std::int32_t(b - 1));
      const float hi = bands.edge(std::int32_t(b));
      data()[b + i * bandCount] = bandAverage(s, bins, lo, hi, w);
    }
  }
  return true;
}

bool SHDataSet::fromHRTFTimeDomain(const HRTF& hrtf, std::uint64_t newLength, float sampleRate,
                                   std::uint64_t maxOrder) {
  HRTF converted;
  if (!convert(hrtf, converted, newLength, sampleRate, TimeDomain, maxOrder)) return false;
  if (!usable(converted, TimeDomain)) return false;
  const HRTFShell& block = *converted.shells.back();
  const std::uint64_t newOrder = std::min(orderFromChannels(block.count), kMaxFilterOrder);
  const std::uint64_t g = coefficientsOf(newOrder);
  const std::uint64_t ears = converted.channelCount;
  const std::uint64_t samples = converted.length;
  if (samples == 0 || !resize(ears * g * samples)) return false;
  order = newOrder;
  count = ears;
  length = samples;
  layout = kRealSamples;
  const float scale = 1.0f / float(samples);
  zero();
  for (std::uint64_t i = 0; i < std::min(g, block.count); ++i) {
    for (std::uint64_t j = 0; j < ears; ++j) {
      // The ears of a coefficient lie side by side: with 2 ears and 256 samples, coefficient 3 of
      // ear 1 starts at (3 * 2 + 1) * 256 = 1792.
      simd::multiply(data() + (i * ears + j) * samples, block.responses.row(j) + i * converted.stride, scale, samples);
    }
  }
  return true;
}

bool SHDataSet::fromHRTFFiltered(const HRTF& hrtf, std::uint64_t newLength, float sampleRate, std::uint64_t maxOrder,
                                 const float* bandSpectra, std::uint64_t bandSpectraFloats) {
  HRTF converted;
  if (!convert(hrtf, converted, newLength, sampleRate, Spectrum, maxOrder)) return false;
  return fromConverted(converted, bandSpectra, bandSpectraFloats);
}

bool SHDataSet::fromConverted(const HRTF& converted, const float* bandSpectra, std::uint64_t bandSpectraFloats) {
  if (!usable(converted, Spectrum)) return false;
  const std::uint64_t n = converted.fftSize;
  // The filter must match the converted FFT size exactly, with 8 floats for each of n / 2 bins:
  // 2048 floats for n = 512.
  if (n < 2 || !bandSpectra || bandSpectraFloats != n / 2 * 8) return false;
  const HRTFShell& block = *converted.shells.back();
  const std::uint64_t newOrder = std::min(orderFromChannels(block.count), kMaxFilterOrder);
  const std::uint64_t g = coefficientsOf(newOrder);
  const std::uint64_t ears = converted.channelCount;
  const std::uint64_t bins = n / 2;
  if (!resize(ears * g * bins * 8)) return false;
  order = newOrder;
  count = ears;
  length = n;
  layout = kLaneSpectra;
  zero();
  for (std::uint64_t i = 0; i < std::min(g, block.count); ++i) {
    for (std::uint64_t j = 0; j < ears; ++j) {
      const float* in = block.responses.row(j) + i * converted.stride;  // DC, Nyquist, then (re, im) pairs
      float* out = data() + (i * ears + j) * bins * 8;
      // Bin 0 packs two real values, DC in the first four lanes and Nyquist in the last four. They
      // are multiplied separately, as a complex product would mix them.
      for (int lane = 0; lane < 4; ++lane) {
        out[lane] = in[0] * bandSpectra[lane];
        out[4 + lane] = in[1] * bandSpectra[4 + lane];
      }
      for (std::uint64_t k = 1; k < bins; ++k) {
        const float a = in[2 * k], b = in[2 * k + 1];
        const float* h = bandSpectra + 8 * k;
        float* o = out + 8 * k;
        // Complex product of one input bin with four filter lanes, real parts first. For input 1 +
        // 2i and filter 3 + 4i the lane gets -5 and 10.
        for (int lane = 0; lane < 4; ++lane) {
          const float c = h[lane], d = h[4 + lane];
          o[lane] = c * a - d * b;
          o[4 + lane] = d * a + c * b;
        }
      }
    }
  }
  return true;
}

}  // namespace kyxa

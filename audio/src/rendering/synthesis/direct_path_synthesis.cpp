/*
 * Renders the direct sound of a pair into its impulse response in three ways: as harmonic
 * channels, through harmonic HRTF spectra, or through one looked-up HRTF direction. The first and
 * last shape the sound with a shelf cascade driven by band amplitudes, while the middle one
 * weights the four spectrum lanes directly. The three add to what the response already holds,
 * start at the same frame rule and take their work memory from the scratch object, so concurrent
 * calls need a scratch each.
 */
#include "rendering/synthesis/direct_path_synthesis.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

#include "dsp/fft/real_fft.h"
#include "dsp/hrtf/hrtf.h"
#include "dsp/simd/kernels.h"
#include "rendering/sh/lane_sh_rotation.h"
#include "rendering/sh/sh_data_set.h"
#include "rendering/synthesis/lane_sum.h"
#include "rendering/kernels/gain_ramp.h"
#include "rendering/synthesis/band_shelf_cascade.h"

namespace kyxa {
namespace {

// The 17 vectors of an entry are one of band energies and 16 of harmonic coefficients, each with
// one float per band.
constexpr int kBands = 4, kVectors = 17, kMaxBands = BandShelfCascade::kMaxBands;

bool knownBandCount(int bands) { return bands == 4 || bands == 8 || bands == 12; }

// The square roots of the band energies summed over the entries.
void bandAmplitudes(const DirectPathInput& in, float amplitudes[kMaxBands]) {
  // Energies are summed before the root, so two entries of 0.5 in a band give amplitude 1.
  const int nb = in.bandCount;
  float total[kMaxBands] = {};
  for (std::uint64_t e = 0; e < in.entryCount; ++e)
    for (int b = 0; b < nb; ++b) total[b] += in.entries[e * kVectors * nb + b];
  for (int b = 0; b < nb; ++b) amplitudes[b] = std::sqrt(total[b]);
}

// A delay of 0.5 s with an offset of 0.25 s at 48000 Hz starts at frame 12000. A delay shorter
// than the offset starts at 0, which also keeps a negative value out of the unsigned cast.
std::uint64_t startFrame(const DirectPathInput& in) {
  return std::uint64_t(std::floor(std::max(0.0f, in.delay - in.offset) * in.sampleRate));
}

}  // namespace

bool renderDirectPathAmbisonic(const DirectPathInput& in, SampleBuffer& response, DirectPathScratch& scratch) {
  AlignedArray<float>& work = scratch.work;
  const int nb = in.bandCount;
  if (!knownBandCount(nb)) return false;
  const std::uint64_t start = startFrame(in);
  float total[kMaxBands] = {}, moments[16][kMaxBands] = {};
  for (std::uint64_t e = 0; e < in.entryCount; ++e) {
    const float* entry = in.entries + e * kVectors * nb;
    for (int b = 0; b < nb; ++b) {
      total[b] += entry[b];
      // Coefficient k of band b lies one vector past the energies: with 4 bands, k = 2 and b = 1
      // it is float 13.
      for (int k = 0; k < 16; ++k) moments[k][b] += entry[b] * entry[nb * (k + 1) + b];
    }
  }
  float sum = 0.0f;
  for (int b = 0; b < nb; ++b) sum += total[b];
  if (sum > 1e-15f) {
    for (int b = 0; b < nb; ++b) {
      // Dividing by the band's energy turns the sum into a weighted mean. A band without energy
      // gets 0 instead of an infinite factor.
      const float inverse = total[b] == 0.0f ? 0.0f : reciprocalEstimate(total[b]);
      for (auto& m : moments) m[b] *= inverse;
    }
  }
  float amplitudes[kMaxBands];
  for (int b = 0; b < nb; ++b) amplitudes[b] = std::sqrt(total[b]);
  BandShelfCascade cascade;
  if (!in.bands || !cascade.design(amplitudes, nb, *in.bands, in.sampleRate)) return false;
  if (!work.resize(in.length)) return false;
  // One mono response serves the whole call; the channels differ only in the gain applied to it.
  cascade.impulseResponse(work.data(), in.length);
  // Must come before the subtraction below, which would wrap for a start past the end.
  if (start >= response.frames()) return true;
  const std::uint64_t frames = std::min(in.length, response.frames() - start);
  const std::uint64_t channels = std::min<std::uint64_t>(response.channels(), 16);
  for (std::uint64_t c = 0; c < channels; ++c) {
    float gain = 0.0f;
    for (int b = 0; b < nb; ++b) gain += moments[c][b];
    // Silent bands count in the mean: coefficients of 0.5 in two of four bands, with the others
    // silent, give a gain of 0.25.
    gain /= float(nb);
    simd::multiplyAdd(response.channel(c) + start, work.data(), gain, frames);
  }
  return true;
}

bool renderDirectPathBinaural(const DirectPathInput& in, const float rotation[9], const SHDataSet& hrtf,
                              const RealFFT& transform, SampleBuffer& response, DirectPathScratch& scratch) {
  AlignedArray<float>& work = scratch.work;
  const std::uint64_t n = in.length;
  // The length must be a multiple of 4 because the lane sum at the end takes four vectors at a
  // time.
  if (in.bandCount != kBands || hrtf.layout != SHDataSet::kLaneSpectra || hrtf.length != n || hrtf.order > 3 ||
      std::uint64_t(transform.size()) != n || n % 4 != 0) {
    return false;
  }
  const std::uint64_t ears = std::min(response.channels(), hrtf.count);
  const std::uint64_t harmonics = (hrtf.order + 1) * (hrtf.order + 1);
  const std::uint64_t spectrumFloats = 4 * n;
  // Holds 4n floats of spectrum per ear, then n each for the packed spectrum, the time signal and
  // the transform's work.
  if (!work.resize(ears * spectrumFloats + 2 * n + n)) return false;
  float* spectra = work.data();
  float* packed = spectra + ears * spectrumFloats;
  float* time = packed + n;
  float* fftWork = time + n;

  LaneSHRotation<kBands> blocks;
  blocks.computeOrder3(rotation);
  float total[kBands] = {};
  bool contributed = false;
  for (std::uint64_t e = 0; e < in.entryCount; ++e) {
    const float* entry = in.entries + e * kVectors * kBands;
    // Written as a negated comparison so that a NaN energy is skipped as well.
    if (!(entry[0] + entry[1] + entry[2] + entry[3] > 1e-15f)) continue;
    float rotated[16 * kBands];
    blocks.apply(entry + kBands, rotated);
    blocks.applyOrder3(entry + kBands, rotated);
    for (int b = 0; b < kBands; ++b) total[b] += entry[b];
    for (std::uint64_t k = 0; k < harmonics; ++k) {
      // The weight is real, so it scales real and imaginary vectors alike and no complex product
      // is needed.
      __m128 weight = _mm_mul_ps(_mm_loadu_ps(entry), _mm_loadu_ps(rotated + kBands * k));
      for (std::uint64_t c = 0; c < ears; ++c) {
        // The spectra are stored harmonic by harmonic, with the channels side by side within each.
        const float* h = hrtf.data() + (k * hrtf.count + c) * hrtf.floatsPerChannel();
        float* out = spectra + c * spectrumFloats;
        // The first product is stored rather than added, which spares clearing the work buffer.
        const bool first = !contributed && k == 0;
        for (std::uint64_t v = 0; v < n; ++v) {
          const __m128 p = _mm_mul_ps(weight, _mm_loadu_ps(h + 4 * v));
          _mm_storeu_ps(out + 4 * v, first ? p : _mm_add_ps(_mm_loadu_ps(out + 4 * v), p));
        }
      }
    }
    contributed = true;
  }
  // The spectra are still unwritten here, so going on would transform leftover memory.
  if (!contributed) return true;
  float norm[kBands];
  // The sum above is weighted by energy. For one entry of energy 4 and coefficient 1 it is 4, and
  // the factor 1 / 2 brings it to the amplitude 2.
  for (int b = 0; b < kBands; ++b) norm[b] = total[b] > 1e-15f ? 1.0f / std::sqrt(total[b]) : 1.0f;
  const __m128 scale = _mm_loadu_ps(norm);
  const std::uint64_t start = startFrame(in);
  for (std::uint64_t c = 0; c < ears; ++c) {
    float* spectrum = spectra + c * spectrumFloats;
    for (std::uint64_t v = 0; v < n; ++v) _mm_storeu_ps(spectrum + 4 * v, _mm_mul_ps(scale, _mm_loadu_ps(spectrum + 4 * v)));
    inverseOfLaneSum(transform, spectrum, n, packed, time, fftWork);
    if (start < response.frames()) simd::add(response.channel(c) + start, time, std::min(n, response.frames() - start));
  }
  return true;
}

bool renderDirectPathSingle(const DirectPathInput& in, const float rotation[9], HRTF& hrtf, SampleBuffer& response,
                            DirectPathScratch& scratch) {
  const std::uint64_t ears = hrtf.channelCount, m = hrtf.getLength(TimeDomain);
  if (!knownBandCount(in.bandCount)) return false;
  // An HRTF with no channels, samples or rate counts as success and adds nothing.
  if (ears == 0 || m == 0 || !(hrtf.sampleRate > 0.0f)) return true;
  const bool resampling = hrtf.sampleRate != in.sampleRate;
  const float ratio = resampling ? in.sampleRate / hrtf.sampleRate : 1.0f;
  // Rounded to the nearest frame: 128 samples going from 44100 to 48000 Hz become 139.
  const std::uint64_t outputs = resampling ? std::uint64_t(std::floor(ratio * float(m) + 0.5f)) : 0;
  if (!scratch.channels.resize(ears) || !scratch.work.resize(ears * m + ears + outputs)) return false;
  float* responses = scratch.work.data();
  float* delays = responses + ears * m;
  float* resampled = delays + ears;
  // Set after the resize, since growing the work buffer may move it.
  for (std::uint64_t j = 0; j < ears; ++j) scratch.channels[j] = responses + j * m;

  const float ahead[3] = {0.0f, 0.0f, -1.0f};
  float d[3], listener[3], v[3];
  // The direction is scaled by the weight but not normalised here, so the lookup receives a vector
  // of that length.
  for (int i = 0; i < 3; ++i) d[i] = in.distanceWeight > 0.0f ? in.distanceWeight * in.direction[i] : ahead[i];
  for (int i = 0; i < 3; ++i) listener[i] = rotation[3 * i] * d[0] + rotation[3 * i + 1] * d[1] + rotation[3 * i + 2] * d[2];
  const auto& o = hrtf.orientation;
  for (int i = 0; i < 3; ++i) v[i] = o[3 * i] * listener[0] + o[3 * i + 1] * listener[1] + o[3 * i + 2] * listener[2];
  const bool earDelays = hrtf.format == Magnitude || hrtf.format == LogMagnitude;
  std::fill_n(delays, ears, 0.0f);
  const std::uint64_t fetched = hrtf.getFilters(TimeDomain, 0, hrtf.interpolation != 0, v, scratch.channels.data(), delays,
                                                   &scratch.lookup);
  // The lookup may return fewer samples than asked for, and the pair's filter length caps them
  // too.
  const std::uint64_t taps = std::min(fetched, in.length);
  if (taps == 0) return true;
  ResamplingTable& table = scratch.resampler;
  // Building the table is skipped while ratio, input length and output count stay the same.
  if (resampling && (table.ratio() != ratio || table.inputLength() != taps || table.outputCount() != outputs)) {
    if (!table.build(taps, outputs, ratio, 16, 0.499f)) return false;
  }
  float amplitudes[kMaxBands];
  bandAmplitudes(in, amplitudes);
  BandShelfCascade cascade;
  if (!in.bands || !cascade.design(amplitudes, in.bandCount, *in.bands, in.sampleRate)) return false;
  const std::uint64_t start = startFrame(in);
  for (std::uint64_t j = 0; j < std::min(response.channels(), ears); ++j) {
    // Only the magnitude formats add a delay per ear. It is rounded to a whole frame, 2.6 becoming
    // 3, and negative delays count as 0.
    const std::uint64_t at = start + (earDelays ? std::uint64_t(std::floor(std::max(0.0f, delays[j]) + 0.5f)) : 0);
    float* filtered = scratch.channels[j];
    // The ears share one cascade, so without this the tail of one ear would ring into the next.
    cascade.clearState();
    cascade.process(filtered, taps);
    if (resampling) table.apply(filtered, resampled);
    const std::uint64_t count = resampling ? outputs : taps;
    if (at < response.frames()) {
      simd::add(response.channel(j) + at, resampling ? resampled : filtered, std::min(count, response.frames() - at));
    }
  }
  return true;
}

}  // namespace kyxa

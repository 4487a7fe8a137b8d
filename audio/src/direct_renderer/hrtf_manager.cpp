/*
 * Holds a list of HRTF data sets and computes the left and right impulse responses for a direction
 * and distance from the selected one. computeResponses tries the spherical-harmonic curves first,
 * then the near-field route with a separate direction for each ear, and otherwise interpolates
 * between four measured neighbours found by lookup. init installs the built-in set, and selectSet
 * switches sets, growing the curve scratch and preparing the voice slot on which the spherical
 * route depends. Scratch buffers are members, so response calls on one manager must not overlap.
 */
#include "direct_renderer/hrtf_manager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "direct_renderer/hrtf_resample.h"
#include "direct_renderer/minimum_phase.h"
#include "direct_renderer/spherical_harmonics.h"
#include "dsp/fft/fft_setup.h"
#include "dsp/simd/mix_kernels.h"
#include "flat_api/flat_log.h"

namespace KyxHQ {

bool hrtfSphericalMode = true;
std::int32_t hrtfSphericalOrder = 8;

namespace {

constexpr float kDegrees = float(M_PI / 180.0);
constexpr std::int32_t kInvalidParameter = 2001;
constexpr std::int32_t kOutOfMemory = 2017;
constexpr std::int32_t kLongestCurve = 8096;  // longer curves render silence

float wrapDegrees360(float a) {
  a = std::fmod(a, 360.0f);
  return a < 0 ? a + 360.0f : a;
}

// The result runs from -180 up to but not including 180: 270 becomes -90.
float wrapDegrees180(float a) {
  a = wrapDegrees360(a + 180.0f) - 180.0f;
  return a;
}

// The upper limit keeps every copy inside the caller's buffer of kOutputTaps values; a 44.1 kHz
// set yields 117, and the remainder is zeroed by interpolate.
std::int32_t outputTaps(const HRTFDataSet& set) {
  return std::clamp(responseTaps(set.sampleRate), 0, HRTFManager::kOutputTaps);
}

// Weights of the four neighbours: bilinear, or the barycentric weights of the three
// nearest in the triangle they span (the farthest gets 0).
void neighbourWeights(const HRTFLookup& where, std::int32_t scheme, float w[4]) {
  const float lo = where.azimuthLow, hi = where.azimuthHigh, e = where.elevation;
  // The order matches HRTFLookup: 0 and 1 are on the lower ring, 2 and 3 on the upper. With lo =
  // 0.25 and hi = e = 0.5 the weights are 0.375, 0.125, 0.25 and 0.25.
  w[0] = (1 - lo) * (1 - e);
  w[1] = lo * (1 - e);
  w[2] = (1 - hi) * e;
  w[3] = hi * e;
  if (scheme != 1) return;
  // Positions of the neighbours as seen from the target, in grid steps. With lo, hi and e all
  // 0.25, neighbour 3 is the farthest and the others get 0.5, 0.25 and 0.25.
  const float offsets[4][2] = {{-lo, -e}, {1 - lo, -e}, {-hi, 1 - e}, {1 - hi, 1 - e}};
  int far = 0;
  float farthest = -1;
  for (int k = 0; k < 4; ++k) {
    const float d = offsets[k][0] * offsets[k][0] + offsets[k][1] * offsets[k][1];
    if (d > farthest) farthest = d, far = k;
  }
  int v[3], n = 0;
  for (int k = 0; k < 4; ++k)
    if (k != far) v[n++] = k;
  auto cross = [&](const float* a, const float* b, const float* c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
  };
  const float origin[2] = {0, 0};
  const float area = cross(offsets[v[0]], offsets[v[1]], offsets[v[2]]);
  if (std::fabs(area) < 1e-12f) return;  // a degenerate triangle keeps the bilinear weights
  float bary[4] = {};
  bary[v[0]] = cross(origin, offsets[v[1]], offsets[v[2]]) / area;
  bary[v[1]] = cross(offsets[v[0]], origin, offsets[v[2]]) / area;
  bary[v[2]] = cross(offsets[v[0]], offsets[v[1]], origin) / area;
  std::copy(bary, bary + 4, w);
}

const float* storedResponse(const HRTFDataSet& set, const HRTFLookup& where, int k, int ear) {
  // A direction found by mirroring across the median plane needs its ears exchanged. Index 5,
  // mirrored, for ear 1 reads stored ear 0, which starts at 10 · 128 = 1280 floats in a 48 kHz
  // set.
  const int stored = where.mirror[k] ? 1 - ear : ear;
  return set.responses + (std::int64_t(where.index[k]) * 2 + stored) * responseTaps(set.sampleRate);
}

std::int32_t storedDelay(const HRTFDataSet& set, const HRTFLookup& where, int k, int ear) {
  const int stored = where.mirror[k] ? 1 - ear : ear;
  return set.delays ? set.delays[std::int64_t(where.index[k]) * 2 + stored] : 0;
}

// Σ_{n<=l} ((−l)_n (l+1)_n / (n!)²) · 2 · ((1 − cos α)/2)^n / ((n + 1)(n + 2)).
float wideningWeight(int l, float cosHalfAngle) {
  const double x = (1 - double(cosHalfAngle)) / 2;
  double sum = 0, rising = 1, power = 1, factorial = 1;
  // The series ends at l because the next rising factor would be zero. Degree 0 gives 1, and a
  // half angle of 0 gives 1 for every degree; degree 1 at 90 degrees gives 1 - 1/3 = 0.667.
  for (int n = 0; n <= l; ++n) {
    if (n > 0) {
      rising *= double(-l + n - 1) * double(l + n);
      power *= x;
      factorial *= double(n);
    }
    sum += rising / (factorial * factorial) * 2 * power / (double(n + 1) * double(n + 2));
  }
  return float(sum);
}

}  // namespace

FFTSlot::~FFTSlot() { kyxa::fft::destroySetup(setup); }

kyxa::fft::Setup* FFTSlot::ensure(std::int32_t n) {
  if (setup && size == n) return setup;
  kyxa::fft::destroySetup(setup);
  setup = kyxa::fft::createSetup(n, 1);
  // A failed set-up records size 0, so sphericalResponses sees no matching transform and leaves
  // the work to the ring routes.
  size = setup ? n : 0;
  return setup;
}

HRTFManager::~HRTFManager() { kyxa::fft::destroySetup(fft128_); }

std::int32_t HRTFManager::init(std::int32_t sampleRate, const HRTFDataSet& builtin) {
  if (sampleRate < 16000 || sampleRate > 48000) return kInvalidParameter;
  if ((directionTotal(builtin) & 0xFFFFFF) != 363) {
    kyxa::logFlatError("KyxHQ::HRTFManager::init", "KYXAudio_HRTFManager(137) HRTF integrity check failed %s",
                       "hrirDataLength == expectedHrirDataLength");
    return 2006;
  }
  // A null set-up here is not an error: interpolate then uses the plain weighted sum in place of
  // its spectral types.
  if (!fft128_) fft128_ = kyxa::fft::createSetup(128, 0);
  if (!sizeScratchFor(builtin)) return kOutOfMemory;
  // The built-in set takes index 0 and the count restarts at 1, so sets registered earlier have to
  // be registered again. This comes after the scratch is sized, so a shortage of memory leaves the
  // list as it was.
  sets_[0] = builtin;
  setCount = 1;
  currentSet = 0;
  currentRate = 48000;
  prepareSlot(voiceSlot_);
  return 0;
}

std::int32_t HRTFManager::registerSet(const HRTFDataSet* set, std::int32_t* index) {
  if (!set) return kInvalidParameter;
  if (setCount >= kMaxSets) return 2018;
  // Copies the record, not the arrays. The copied storage pointer keeps a loaded set's arrays
  // alive; a set without one must have arrays that outlive the manager.
  sets_[setCount] = *set;
  if (index) *index = setCount;
  ++setCount;
  return 0;
}

std::int32_t HRTFManager::selectSet(std::int32_t index) {
  if (index < 0 || index >= setCount) return kInvalidParameter;
  // Sizing comes before the switch, so a failure leaves the previous set selected and usable.
  if (!sizeScratchFor(sets_[index])) return kOutOfMemory;
  currentSet = index;
  currentRate = sets_[index].sampleRate;
  prepareSlot(voiceSlot_);
  return 0;
}

bool HRTFManager::sizeScratchFor(const HRTFDataSet& set) {
  // Eight floats per curve value: three complex arrays take six and the transform's work area two,
  // as laid out in sphericalResponses. A 256-value curve needs 2048. The buffer is kept when a
  // smaller set is selected.
  const std::size_t needed = 8 * std::size_t(std::clamp(set.shLength, 0, kLongestCurve));
  return needed <= curveScratch_.size() || curveScratch_.resize(needed);
}

void HRTFManager::prepareSlot(FFTSlot& slot) const {
  if (currentSet < 0) return;
  const std::int32_t length = sets_[currentSet].shLength;
  // Any slot passed to the spherical route must have been prepared after the last change of set,
  // because that route compares the slot's size with the curve length and does not create a
  // transform itself.
  if (length > 0 && length <= kLongestCurve) slot.ensure(length);
}

std::int32_t HRTFManager::directionCount(std::int32_t index, std::int32_t* count) const {
  if (index < 0 || index >= setCount || !count) return kInvalidParameter;
  *count = std::int32_t(directionTotal(sets_[index]));
  return 0;
}

HRTFLookup HRTFManager::lookup(const HRTFDataSet& set, float azimuth, float elevation) const {
  HRTFLookup where;
  const std::int32_t top = set.ringCount - 1;
  if (top < 0) return where;
  // Stopping just below 90 keeps a top ring at the pole as the upper neighbour, reached through
  // the elevation fraction. Below the lowest ring both neighbours are that ring and the fraction
  // stays 0.
  elevation = std::min(elevation, 89.99f);
  std::int32_t lower = 0, upper = 0;
  if (elevation >= set.ringElevations[0]) {
    while (lower < top && set.ringElevations[lower + 1] <= elevation) ++lower;
    upper = std::min(lower + 1, top);
    const float spacing = set.ringElevations[upper] - set.ringElevations[lower];
    where.elevation = spacing > 0 ? std::clamp((elevation - set.ringElevations[lower]) / spacing, 0.0f, 1.0f) : 0.0f;
  }
  const float wrapped = wrapDegrees360(azimuth);
  auto ring = [&](std::int32_t r, std::int32_t* index, bool* mirror, float* fraction) {
    std::int32_t offset = 0;
    for (std::int32_t i = 0; i < r; ++i) offset += set.ringSizes[i];
    const std::int32_t n = set.ringSizes[r];
    float a = wrapped, span = 360;
    std::int32_t intervals = n;
    bool mirrored = false;
    // A half ring includes both 0 and 180 degrees, so n directions make n - 1 intervals. With 19
    // directions, azimuth 200 is mirrored to 160 and lands at position 18 · 160 / 180 = 16.
    if (set.symmetric != 1) {
      span = 180;
      intervals = n - 1;
      if (a > 180) a = 360 - a, mirrored = true;
    }
    std::int32_t low = 0;
    float f = 0;
    // A ring of one direction, such as a pole, gives that direction for both neighbours.
    if (n > 1) {
      const float position = float(intervals) * a / span;
      low = std::min(std::int32_t(position), n - 1);
      f = std::clamp(position - float(low), 0.0f, 1.0f);
    }
    index[0] = offset + low;
    index[1] = offset + std::min(low + 1, n - 1);
    mirror[0] = mirror[1] = mirrored;
    *fraction = f;
  };
  ring(lower, where.index, where.mirror, &where.azimuthLow);
  ring(upper, where.index + 2, where.mirror + 2, &where.azimuthHigh);
  return where;
}

void HRTFManager::spectralInterpolate(const float* responses[4], const float weights[4], std::int32_t taps, float* out,
                                      std::int32_t type) {
  constexpr int n = kOutputTaps;
  float* bins = spectralScratch_;  // 4 x 128 ordered spectra
  float* work = bins + 4 * n;      // 128 floats
  float* sum = work + n;           // 128 floats
  for (int k = 0; k < 4; ++k) {
    float padded[n] = {};
    std::memcpy(padded, responses[k], sizeof(float) * std::size_t(taps));
    kyxa::fft::transformOrdered(fft128_, padded, bins + k * n, work, 0);
  }
  int nearest = 0;
  for (int k = 1; k < 4; ++k)
    if (weights[k] > weights[nearest]) nearest = k;
  auto combine = [&](std::complex<float> const (&values)[4]) {
    float magnitude = 0, phase = 0;
    for (int k = 0; k < 4; ++k) {
      magnitude += weights[k] * std::abs(values[k]);
      phase += weights[k] * std::arg(values[k]);
    }
    // Magnitudes are averaged for each type, and the type picks the phase: 3 takes that of the
    // heaviest neighbour, 5 uses none, and 4 keeps the weighted sum.
    if (type == 3) phase = std::arg(values[nearest]);
    if (type == 5) phase = 0;
    // The forward and inverse transforms together scale by n, which is divided out here.
    return std::polar(magnitude / float(n), phase);
  };
  for (int b = 0; b < n / 2; ++b) {
    if (b == 0) {  // the packed DC and Nyquist values are real
      std::complex<float> dc[4], nyquist[4];
      for (int k = 0; k < 4; ++k) dc[k] = bins[k * n], nyquist[k] = bins[k * n + 1];
      sum[0] = combine(dc).real();
      sum[1] = combine(nyquist).real();
      continue;
    }
    std::complex<float> values[4];
    for (int k = 0; k < 4; ++k) values[k] = {bins[k * n + 2 * b], bins[k * n + 2 * b + 1]};
    const std::complex<float> c = combine(values);
    sum[2 * b] = c.real();
    sum[2 * b + 1] = c.imag();
  }
  // The inverse writes all 128 values whatever taps is, so out must hold them; interpolate clears
  // the part beyond taps again.
  kyxa::fft::transformOrdered(fft128_, sum, out, work, 1);
}

void HRTFManager::interpolate(const HRTFDataSet& set, const HRTFLookup& where, float* const outputs[2], int firstEar,
                              int lastEar, std::int32_t type, std::int32_t scheme) {
  const std::int32_t taps = outputTaps(set);
  float w[4];
  neighbourWeights(where, scheme, w);
  int nearest = 0;
  for (int k = 1; k < 4; ++k)
    if (w[k] > w[nearest]) nearest = k;
  for (int ear = firstEar; ear <= lastEar; ++ear) {
    float* out = outputs[ear];
    std::fill(out + taps, out + kOutputTaps, 0.0f);
    const float* r[4];
    for (int k = 0; k < 4; ++k) r[k] = storedResponse(set, where, k, ear);
    // Type 0 copies the heaviest neighbour unblended. Type 1 puts each neighbour's onset delay
    // back before summing, so a delay of 3 moves its first tap to out[3] and drops its last three.
    // Types 3 to 5 blend spectra, and the rest sum the stored taps without delays.
    switch (type) {
      case 0:
        std::memcpy(out, r[nearest], sizeof(float) * std::size_t(taps));
        break;
      case 1:
        std::fill(out, out + taps, 0.0f);
        for (int k = 0; k < 4; ++k) {
          const std::int32_t delay = std::max(storedDelay(set, where, k, ear), 0);
          for (std::int32_t t = delay; t < taps; ++t) out[t] += w[k] * r[k][t - delay];
        }
        break;
      case 3:
      case 4:
      case 5:
        if (fft128_) {
          spectralInterpolate(r, w, taps, out, type);
          std::fill(out + taps, out + kOutputTaps, 0.0f);
          break;
        }
        [[fallthrough]];
      default: {
        // Every voice's update runs this: the weighted sum a neighbour at a time, wide.
        const auto n = std::uint64_t(std::max(taps, 0));
        kyxa::simd::copyScaled(r[0], out, n, w[0]);
        for (int k = 1; k < 4; ++k) kyxa::simd::addScaled(r[k], out, n, w[k]);
      }
    }
  }
}

bool HRTFManager::sphericalResponses(const HRTFDataSet& set, float azimuth, float elevation, float distance,
                                     NearFieldParameters& nearField, float* delayScale, FFTSlot& slot,
                                     float* shBuffer, float* left, float* right) {
  // shBuffer must hold (order + 1)² values, 81 at order 8. Returning false below means that
  // nothing was rendered and the caller must use another route; a curve that is too long counts as
  // rendered, with silence.
  const std::int32_t order = std::min({set.shOrder, 8, hrtfSphericalOrder});
  const std::int32_t length = set.shLength;
  if (order < 0 || !set.shData) return false;
  if (length > kLongestCurve) {
    std::fill(left, left + kOutputTaps, 0.0f);
    std::fill(right, right + kOutputTaps, 0.0f);
    return true;
  }
  const std::size_t n = std::size_t(length);
  // No transform of that size, or none prepared: the ordinary path renders.
  kyxa::fft::Setup* setup = length > 0 && slot.size == length ? slot.setup : nullptr;
  if (!setup || curveScratch_.size() < 8 * n) return false;
  const float az = azimuth * kDegrees, el = elevation * kDegrees;
  // Azimuth 0 points along -z, 90 along +x, and positive elevation along +y.
  const float direction[3] = {std::sin(az) * std::cos(el), std::sin(el), -std::cos(az) * std::cos(el)};
  kyxa::sh::encodeDirection(order, direction, shBuffer);
  const std::int32_t count = (order + 1) * (order + 1);
  const float a = distance, b = nearField.sourceRadius;
  // The listener is inside the source's sphere: it fills a half space, and degrees above 0 fade
  // further as the listener nears the centre. Radius 2 at distance 1 scales the delay by 0.5 and
  // degree 1 by 0.667 · 0.5 = 0.333. At a = b the weights meet those of the other branch.
  if (b >= a) {
    *delayScale = b > 0 ? a / b : 1.0f;
    for (int l = 0; l <= order; ++l) {
      const float w = wideningWeight(l, 0.0f) * (l > 0 ? a / b : 1.0f);
      for (int i = l * l; i < (l + 1) * (l + 1); ++i) shBuffer[i] *= w;
    }
  } else {
    const float halfAngle = std::asin(b / a);
    // kDegrees is one degree in radians; a smaller source counts as a point and keeps its weights.
    if (halfAngle > kDegrees) {
      for (int l = 1; l <= order; ++l) {
        const float w = wideningWeight(l, std::cos(halfAngle));
        for (int i = l * l; i < (l + 1) * (l + 1); ++i) shBuffer[i] *= w;
      }
    }
  }
  const std::int64_t stride = curveTaps(set.sampleRate);
  // The offset of the second ear follows the set's own order and reserved curve length, even when
  // fewer coefficients or values are in use. For order 8 at 48 kHz it is 81 · 256 = 20736 floats.
  const std::int64_t setCoefficients = std::int64_t(set.shOrder + 1) * (set.shOrder + 1);
  auto* curve = reinterpret_cast<std::complex<float>*>(curveScratch_.data());  // n complex
  auto* magnitude = curve + n;                                                 // n complex (real parts used)
  auto* cepstrum = magnitude + n;                                              // n complex
  float* work = reinterpret_cast<float*>(cepstrum + n);                        // 2n floats
  float* outputs[2] = {left, right};
  for (int ear = 0; ear < 2; ++ear) {
    std::fill(curve, curve + n, std::complex<float>());
    for (std::int32_t c = 0; c < count; ++c) {
      const float* values = set.shData + (ear * setCoefficients + c) * stride;
      for (std::size_t t = 0; t < n; ++t) curve[t] += shBuffer[c] * values[t];
    }
    kyxa::fft::transformOrdered(setup, reinterpret_cast<float*>(curve), reinterpret_cast<float*>(magnitude), work, 0);
    float* magnitudes = reinterpret_cast<float*>(curve);  // the curve is no longer needed
    // Only magnitudes survive, so the phase of the summed curves is discarded and
    // minimumPhaseResponse supplies a new one. Source and destination are separate regions, which
    // makes reusing the curve's memory possible.
    for (std::size_t k = 0; k < n; ++k) magnitudes[k] = std::abs(magnitude[k]);
    const std::int32_t kept = std::min(length, kOutputTaps);
    minimumPhaseResponse(setup, length, magnitudes, cepstrum, work, outputs[ear], kept);
    std::fill(outputs[ear] + kept, outputs[ear] + kOutputTaps, 0.0f);
  }
  return true;
}

std::int32_t HRTFManager::computeResponses(float azimuth, float elevation, float distance, NearFieldParameters& nf,
                                           float* delayScale, FFTSlot& slot, float* shBuffer, float* left,
                                           float* right, bool nearFieldAllowed, std::int32_t engineRate,
                                           float headRadius) {
  *delayScale = 1.0f;
  if (currentSet < 0) return kInvalidParameter;
  const HRTFDataSet& set = sets_[currentSet];
  const bool resample = set.sampleRate != engineRate;
  const bool nearCondition = nf.nearFieldDistance > 0 && nf.clampedDistance < nf.nearFieldDistance;
  float* outputs[2] = {left, right};
  // The spherical route leaves nf.earGain as it found it unless the distance gains at the end
  // apply.
  bool done = hrtfSphericalMode && shBuffer && nf.sourceRadius > 0 && nearFieldAllowed &&
              sphericalResponses(set, azimuth, elevation, distance, nf, delayScale, slot, shBuffer, left, right);
  if (!done && nearCondition && nearFieldAllowed) {
    const float d = std::max(nf.clampedDistance, headRadius);
    const float el = std::clamp(elevation, -89.9f, 89.9f);
    const float ce = std::cos(el * kDegrees);
    // Each value is 1 with the source on that ear's axis and 0 on the opposite side. Azimuth 90
    // gives left 0 and right 1; straight ahead gives both 0.707.
    const float c[2] = {std::cos(wrapDegrees180(azimuth + 90) / 2 * kDegrees),
                        std::cos(wrapDegrees180(azimuth - 90) / 2 * kDegrees)};
    const float blend = std::clamp((1 - (d - headRadius) * nf.span) * ce, 0.0f, 1.0f);
    const float p = (nf.nearFieldDistance - d) * nf.span * ce;
    for (int ear = 0; ear < 2; ++ear) {
      nf.earGain[ear] = std::max(c[ear], 0.0f) * blend + 1 - blend;
      // The fourth power keeps the shelf slight until the source is both close and on the far side
      // of the ear.
      nf.shelf[ear] = std::pow((1 - c[ear]) * p, 4.0f);
      nf.filter.design(ear, 1, nf.shelf[ear]);
      // Lanes 0 and 2 carry the left ear, 1 and 3 the right, matching how shelfScratch_ is filled
      // below.
      nf.filter.design(ear + 2, 1, nf.shelf[ear]);
      const float x = ear == 0 ? -headRadius : headRadius;
      // Direction of the source as seen from the ear instead of the head's centre. Straight ahead
      // at 0.5 with a head radius of 0.1, the left ear sees about +11.3 degrees and the right
      // -11.3, hence a lookup for each ear.
      const float earAzimuth = std::atan2(std::sin(azimuth * kDegrees) * d - x, std::cos(azimuth * kDegrees) * d) / kDegrees;
      nf.parallaxAzimuth[ear] = earAzimuth;
      interpolate(set, lookup(set, earAzimuth, elevation), outputs, ear, ear, 2, 0);
      if (resample) resampleResponse(outputs[ear], kOutputTaps, set.sampleRate, engineRate, true);
    }
    if (nearFieldShelf) {
      for (int t = 0; t < kOutputTaps; ++t) {
        shelfScratch_[4 * t] = shelfScratch_[4 * t + 2] = left[t];
        shelfScratch_[4 * t + 1] = shelfScratch_[4 * t + 3] = right[t];
      }
      // The taps are filtered as a signal starting from silence; history from an earlier response
      // would leak into the first taps.
      nf.filter.clearState();
      nf.filter.process(shelfScratch_, kOutputTaps);
      for (int t = 0; t < kOutputTaps; ++t) left[t] = shelfScratch_[4 * t], right[t] = shelfScratch_[4 * t + 1];
    }
    done = true;
  } else if (!done) {
    interpolate(set, lookup(set, azimuth, elevation), outputs, 0, 1, interpolationType, weightScheme);
    if (resample)
      for (float* out : outputs) resampleResponse(out, kOutputTaps, set.sampleRate, engineRate, interpolationType != 0);
    nf.earGain[0] = nf.earGain[1] = nearCondition ? nf.blend : 1.0f;
  }
  if (distanceGains && nearCondition) {
    const float az = azimuth * kDegrees, el = elevation * kDegrees;
    const float u[3] = {std::sin(az) * std::cos(el), std::sin(el), -std::cos(az) * std::cos(el)};
    auto earDistance = [&](float scale, float x) {
      const float dx = u[0] * scale - x, dy = u[1] * scale, dz = u[2] * scale;
      return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    // The ears' distance ratio at the source's distance over the one at 1 m: it
    // replaces the blend's gains.
    const float leftAt = earDistance(distance, -headRadius), rightAt = earDistance(distance, headRadius);
    nf.earGain[0] = nf.earGain[1] = 1.0f;
    // Ears at practically equal distance keep a gain of 1; otherwise only the farther ear is
    // lowered. At azimuth 90, distance 0.25 and head radius 0.1 the distances are 0.35 and 0.15,
    // so the left gain is (0.15 / 0.35) / (0.9 / 1.1) = 0.524.
    if (std::fabs(leftAt - rightAt) >= 0.0001f * std::max(leftAt, rightAt)) {
      const float leftUnit = earDistance(1, -headRadius), rightUnit = earDistance(1, headRadius);
      const int farEar = leftAt > rightAt ? 0 : 1;
      const float ratioAt = std::min(leftAt, rightAt) / std::max(leftAt, rightAt);
      const float ratioUnit = farEar == 0 ? rightUnit / leftUnit : leftUnit / rightUnit;
      if (ratioUnit > 0) nf.earGain[farEar] = ratioAt / ratioUnit;
    }
  }
  return 0;
}

}  // namespace KyxHQ

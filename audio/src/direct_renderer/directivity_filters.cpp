/*
 * Turns a table of octave levels per angle into short filters and band gains, then applies them to
 * pairs of impulse responses. build designs one minimum-phase filter per angle and keeps its
 * spectrum, plus the spectrum of a unit impulse that stands for no filtering. filterResponses
 * blends these spectra and convolves both ears in place, while bandGainsAt reads just the gain
 * table. The blend and work buffers belong to the object, so filterResponses calls on one bank
 * must not overlap.
 */
#include "direct_renderer/directivity_filters.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>

#include "direct_renderer/minimum_phase.h"
#include "dsp/fft/fft_setup.h"

namespace KyxHQ {

namespace {

// Octave-band levels (dB) at 125 Hz ... 16 kHz for 0, 15, ..., 180 degrees.
constexpr float kLevels[DirectivityFilterBank::kAngles][8] = {
    {50.2f, 56.0f, 57.4f, 55.0f, 51.2f, 46.3f, 46.4f, 38.0f}, {51.0f, 56.7f, 58.0f, 54.8f, 50.2f, 44.6f, 45.4f, 37.9f},
    {50.1f, 55.8f, 57.5f, 54.3f, 51.1f, 45.6f, 44.7f, 37.5f}, {49.8f, 55.5f, 57.4f, 53.6f, 50.4f, 44.7f, 43.3f, 35.7f},
    {49.6f, 55.2f, 57.3f, 53.5f, 48.7f, 42.4f, 40.6f, 33.6f}, {49.1f, 54.4f, 56.7f, 53.6f, 46.5f, 41.0f, 39.4f, 32.9f},
    {48.6f, 53.7f, 55.8f, 53.4f, 44.2f, 40.0f, 37.7f, 30.8f}, {48.1f, 52.9f, 54.6f, 52.5f, 43.6f, 37.3f, 34.9f, 27.9f},
    {47.5f, 52.1f, 53.0f, 50.4f, 43.3f, 33.6f, 31.4f, 23.8f}, {47.1f, 51.5f, 51.9f, 48.0f, 41.9f, 31.8f, 28.6f, 20.2f},
    {46.7f, 51.1f, 51.4f, 47.1f, 38.2f, 29.6f, 24.9f, 16.3f}, {46.6f, 51.0f, 51.4f, 48.1f, 36.2f, 25.3f, 21.4f, 14.5f},
    {46.6f, 50.9f, 51.5f, 48.7f, 38.1f, 27.4f, 20.1f, 11.3f},
};

constexpr int kTaps = 128;
constexpr int kSpectrum = 256;

// The table row's angle index and the fraction towards the next.
void anglePosition(float angle, int& k, float& x) {
  // The pattern is symmetric, so the sign of the angle is dropped. An angle of -100 gives k = 6
  // and x = 10/15; 180 gives k = 12 and x = 0.
  const float theta = std::min(std::fabs(angle), 180.0f);
  k = std::min(int(theta / 15), DirectivityFilterBank::kAngles - 1);
  x = std::fmod(theta, 15.0f) / 15;
}

}  // namespace

std::int32_t DirectivityFilterBank::build(xr::audio::Memory& memory) {
  release();
  fft_ = kyxa::fft::createSetup(kSpectrum, 0);
  kyxa::fft::Setup* complex = kyxa::fft::createSetup(kTaps, 1);
  const bool ok = fft_ && complex && spectra_.create(memory, {kAngles, 1, kSpectrum}) == 0 &&
                  blended_.resize(kSpectrum) && work_.resize(kSpectrum) && workSpectrum_.resize(2 * kSpectrum) &&
                  product_.resize(kSpectrum) && identity_.resize(kSpectrum);
  if (!ok) {
    kyxa::fft::destroySetup(complex);
    release();
    return xr::audio::kOutOfMemory;
  }
  float magnitude[kTaps];
  std::complex<float> scratch[kTaps];
  for (int k = 0; k < kAngles; ++k) {
    const float* row = kLevels[k];
    // Levels are taken relative to the front and then to their own first band, so levels[0] is 0
    // and the shape starts at unity. The removed offset a returns below as a broadband gain: for
    // the second row a is 0.8 dB, a factor of about 1.096.
    const float a = row[0] - 50.2f;
    float levels[8];
    for (int j = 0; j < 8; ++j) levels[j] = (row[j] - kLevels[0][j]) - a;
    magnitude[0] = 1;
    for (int i = 1; i <= kTaps / 2; ++i) {
      // Bins are 375 Hz apart, 128 of them spanning 48 kHz. Bin 1 falls in the octave from 250 Hz,
      // so x = log2(1.5) = 0.585 between levels[1] and levels[2]; above 16 kHz x exceeds 1 and the
      // last octave's slope is extended.
      const float f = 375.0f * float(i);
      float t = 125;
      int j = 0;
      while (f > 2 * t && j < 6) t *= 2, ++j;
      const float x = std::log2(f / t);
      const float level = (1 - x) * levels[j] + x * levels[j + 1];
      magnitude[i] = std::clamp(std::pow(10.0f, level / 20), 0.0f, 1.0f);
      // A real filter needs a symmetric magnitude; the middle bin has no partner.
      if (i < kTaps / 2) magnitude[kTaps - i] = magnitude[i];
    }
    // The zero second half leaves room for the 255 samples of a 128 by 128 tap convolution, which
    // would otherwise wrap around.
    float filter[kSpectrum] = {};
    minimumPhaseResponse(complex, kTaps, magnitude, scratch, workSpectrum_.data(), filter, kTaps);
    const float gain = std::pow(10.0f, a / 20);
    for (int t = 0; t < kTaps; ++t) filter[t] *= gain;
    kyxa::fft::transform(fft_, filter, reinterpret_cast<float*>(spectra_.at(k)), work_.data(), 0);
    // Dividing the sum of two levels by 40 converts their mean in dB to an amplitude factor.
    for (int b = 0; b < 4; ++b) bandGains_[k][b] = std::pow(10.0f, (levels[2 * b] + levels[2 * b + 1]) / 40) * gain;
  }
  kyxa::fft::destroySetup(complex);
  float impulse[kSpectrum] = {1};
  kyxa::fft::transform(fft_, impulse, identity_.data(), work_.data(), 0);
  return 0;
}

void DirectivityFilterBank::release() {
  kyxa::fft::destroySetup(fft_);
  fft_ = nullptr;
  spectra_.release();
  for (auto* a : {&blended_, &work_, &workSpectrum_, &product_, &identity_}) a->release();
}

void DirectivityFilterBank::filterResponses(float angle, float* left, float* right, std::int32_t length, float intensity) {
  if (!fft_) return;
  int k;
  float x;
  anglePosition(angle, k, x);
  const float* a = reinterpret_cast<const float*>(spectra_.at(k));
  const float* b = reinterpret_cast<const float*>(spectra_.at(std::min(k + 1, kAngles - 1)));
  const float g = std::clamp(intensity, 0.0f, 1.0f);
  // All three spectra come from the same transform and share its bin order, so they can be mixed
  // value by value. At g = 0 just the impulse remains and the taps come back unfiltered, apart
  // from rounding.
  for (int i = 0; i < kSpectrum; ++i) blended_[i] = (1 - g) * identity_[i] + g * ((1 - x) * a[i] + x * b[i]);
  const std::int32_t n = std::clamp(length, 0, kTaps);
  for (float* taps : {left, right}) {
    std::memcpy(work_.data(), taps, sizeof(float) * std::size_t(n));
    std::fill(work_.data() + n, work_.data() + kSpectrum, 0.0f);
    kyxa::fft::transform(fft_, work_.data(), workSpectrum_.data(), workSpectrum_.data() + kSpectrum, 0);
    // convolveAccumulate adds to its output, so the previous ear's product must be cleared. Its
    // 1/256 factor undoes the gain of the forward and inverse transforms.
    product_.zero();
    kyxa::fft::convolveAccumulate(fft_, workSpectrum_.data(), blended_.data(), product_.data(), 1.0f / kSpectrum);
    kyxa::fft::transform(fft_, product_.data(), work_.data(), workSpectrum_.data() + kSpectrum, 1);
    std::memcpy(taps, work_.data(), sizeof(float) * std::size_t(n));
  }
}

void DirectivityFilterBank::bandGainsAt(float angle, float out[4], float intensity) const {
  int k;
  float x;
  anglePosition(angle, k, x);
  const int next = std::min(k + 1, kAngles - 1);
  for (int b = 0; b < 4; ++b)
    out[b] = 1 - intensity + ((1 - x) * bandGains_[k][b] + x * bandGains_[next][b]) * intensity;
}

}  // namespace KyxHQ

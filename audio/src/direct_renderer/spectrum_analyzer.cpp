/*
 * Turns a stream of interleaved audio into smoothed spectra. push slides new frames into a history
 * and counts those still to be analysed; the two read methods then transform each complete window
 * and fold it into their own running average. Both draw on the same pending count, so a window
 * consumed by one reader never enters the other's average. construct must succeed before any of
 * this.
 */
#include "direct_renderer/spectrum_analyzer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "direct_renderer/spherical_harmonics.h"
#include "dsp/fft/fft_setup.h"
#include "flat_api/signal_helpers.h"

namespace KyxHQ {

namespace {

bool zeroed(kyxa::AlignedArray<float>& array, std::size_t count) {
  if (!array.resize(count)) return false;
  std::fill(array.data(), array.data() + count, 0.0f);
  return true;
}

}  // namespace

SpectrumAnalyzer::~SpectrumAnalyzer() {
  if (fft_) kyxa::fft::destroySetup(fft_);
}

bool SpectrumAnalyzer::construct(std::int32_t channels, std::int32_t fftSize, std::int32_t overlap) {
  channels_ = channels;
  fftSize_ = fftSize;
  bins_ = fftSize / 2;
  overlap_ = overlap;
  historyLength_ = fftSize + overlap;
  fft_ = kyxa::fft::createSetup(fftSize, 0);
  if (!fft_) return false;
  const std::size_t n = std::size_t(fftSize), k = std::size_t(channels);
  if (!zeroed(window_, n) || !zeroed(frame_, n) || !zeroed(spectrum_, n) || !zeroed(work_, n) ||
      !zeroed(magnitudes_, k * std::size_t(bins_)) || !zeroed(history_, k * std::size_t(historyLength_)) ||
      !complexSpectra_.resize(k * std::size_t(bins_)))
    return false;
  // Dividing by n rather than n - 1 makes the window periodic; it runs from 0.08 at i = 0 to 1 at
  // n / 2.
  for (std::size_t i = 0; i < n; ++i) window_.data()[i] = float(0.54 - 0.46 * std::cos(2 * M_PI * double(i) / double(n)));
  reset();
  return true;
}

void SpectrumAnalyzer::reset() {
  std::fill(history_.data(), history_.data() + std::size_t(channels_) * std::size_t(historyLength_), 0.0f);
  std::fill(magnitudes_.data(), magnitudes_.data() + std::size_t(channels_) * std::size_t(bins_), 0.0f);
  std::fill(complexSpectra_.data(), complexSpectra_.data() + std::size_t(channels_) * std::size_t(bins_),
            std::complex<float>{});
  // The zeroed history stands in for the first overlap, so size 512 with overlap 256 has its first
  // complete window after 256 new frames.
  pending_ = overlap_;
}

std::int32_t SpectrumAnalyzer::push(const float* input, std::int32_t frames, std::int32_t inputChannels) {
  // When a block is longer than the history only its newest frames are kept.
  const std::int32_t k = std::min(frames, historyLength_);
  const std::size_t stride = std::size_t(channels_);
  float* history = history_.data();
  std::memmove(history, history + std::size_t(k) * stride, sizeof(float) * std::size_t(historyLength_ - k) * stride);
  const float* from = input + std::size_t(frames - k) * std::size_t(inputChannels);
  float* to = history + std::size_t(historyLength_ - k) * stride;
  const std::int32_t copied = std::min(inputChannels, channels_);
  for (std::int32_t f = 0; f < k; ++f)
    for (std::int32_t c = 0; c < channels_; ++c)
      to[std::size_t(f) * stride + std::size_t(c)] =
          c < copied ? from[std::size_t(f) * std::size_t(inputChannels) + std::size_t(c)] : 0.0f;
  // Pending frames beyond the history length have been shifted out, so the count is capped and the
  // oldest ones go unanalysed.
  pending_ = std::min(pending_ + k, historyLength_);
  return pending_;
}

template <class Use>
void SpectrumAnalyzer::analyse(Use use) {
  while (pending_ >= fftSize_) {
    // The oldest pending frame comes first. With size 512, overlap 256 and a full history of 768,
    // windows start at frames 0 and 256, and 256 frames stay pending as the next overlap.
    const std::size_t start = std::size_t(historyLength_ - pending_) * std::size_t(channels_);
    for (std::int32_t c = 0; c < channels_; ++c) {
      kyxa::deinterleaveChannel(frame_.data(), history_.data() + start + std::size_t(c), std::uint64_t(fftSize_),
                                std::uint64_t(channels_));
      for (std::int32_t i = 0; i < fftSize_; ++i) frame_.data()[i] *= window_.data()[i];
      kyxa::fft::transformOrdered(fft_, frame_.data(), spectrum_.data(), work_.data(), 0);
      use(c);
    }
    pending_ -= fftSize_ - overlap_;
  }
}

void SpectrumAnalyzer::readMagnitudes(float* out) {
  // The 0.5 is the new window's weight in the average, and 0.54 is the mean of the Hamming window,
  // whose gain is divided out.
  const float scale = 0.5f / (float(bins_) * 0.54f);
  analyse([&](std::int32_t c) {
    for (std::int32_t j = 0; j < bins_; ++j) {
      const float magnitude = std::hypot(spectrum_.data()[2 * j], spectrum_.data()[2 * j + 1]);
      float& average = magnitudes_.data()[std::size_t(c) + std::size_t(j) * std::size_t(channels_)];
      average = 0.5f * average + scale * magnitude;
    }
  });
  std::copy(magnitudes_.data(), magnitudes_.data() + std::size_t(channels_) * std::size_t(bins_), out);
}

void SpectrumAnalyzer::readDirectional(const float* coefficients, float* out) {
  analyse([&](std::int32_t c) {
    for (std::int32_t j = 0; j < bins_; ++j) {
      std::complex<float>& average = complexSpectra_.data()[std::size_t(c) + std::size_t(j) * std::size_t(channels_)];
      // The average stays complex because the channels' relative phases are needed for the
      // weighted sum below; magnitudes could not cancel between channels.
      average = 0.5f * (average + std::complex<float>(spectrum_.data()[2 * j], spectrum_.data()[2 * j + 1]));
    }
  });
  const float scale = 1 / (float(bins_) * 0.54f);
  for (std::int32_t j = 0; j < bins_; ++j) {
    std::complex<float> sum;
    for (std::int32_t c = 0; c < channels_; ++c)
      sum += coefficients[c] * complexSpectra_.data()[std::size_t(c) + std::size_t(j) * std::size_t(channels_)];
    out[j] = std::abs(sum) * scale;
  }
}

void SpectrumAnalyzer::directionCoefficients(float x, float y, float z, std::int32_t order, float* out) {
  float direction[3] = {x, y, z};
  const float length = std::sqrt(x * x + y * y + z * z);
  // A zero vector is passed on unchanged, avoiding a division by zero.
  if (length > 0)
    for (float& d : direction) d /= length;
  kyxa::sh::encodeDirection(std::min(order, 8), direction, out);
}

}  // namespace KyxHQ

#pragma once

#include <complex>
#include <cstdint>

#include "platform/memory.h"

namespace kyxa::fft {
struct Setup;
}

namespace KyxHQ {

// A multichannel spectrum analyzer: a sliding history of interleaved input cut into
// Hamming-windowed frames of the FFT size, advancing by (size - overlap), with
// exponentially averaged magnitude and complex spectra per channel.
class SpectrumAnalyzer {
 public:
  SpectrumAnalyzer() = default;
  SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
  SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;
  ~SpectrumAnalyzer();

  // False when the FFT refuses the size or memory is short.
  bool construct(std::int32_t channels, std::int32_t fftSize, std::int32_t overlap);
  std::int32_t push(const float* input, std::int32_t frames, std::int32_t inputChannels);
  void readMagnitudes(float* out);
  void readDirectional(const float* coefficients, float* out);
  static void directionCoefficients(float x, float y, float z, std::int32_t order, float* out);
  void reset();

  std::int32_t channels() const { return channels_; }
  std::int32_t bins() const { return bins_; }
  std::int32_t pending() const { return pending_; }

 private:
  // Transforms every complete frame, handing each channel's spectrum to use.
  template <class Use>
  void analyse(Use use);

  std::int32_t channels_ = 0, fftSize_ = 0, bins_ = 0, overlap_ = 0, historyLength_ = 0;
  kyxa::fft::Setup* fft_ = nullptr;
  kyxa::AlignedArray<float> window_, frame_, spectrum_, work_, magnitudes_, history_;
  kyxa::AlignedArray<std::complex<float>> complexSpectra_;
  std::int32_t pending_ = 0;
};

}  // namespace KyxHQ

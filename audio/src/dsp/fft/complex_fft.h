#pragma once

#include <cstdint>

#include "dsp/fft/fft_layout.h"

namespace kyxa {

// Complex transform set-up of N points (a positive multiple of 16, N/4 factoring
// into 2, 3 and 5). Time data and ordered spectra are interleaved (re, im) pairs;
// backward(forward(x)) = N x. The work buffer holds 2N floats.
class ComplexFFT {
 public:
  // Frees the old tables; N = 0 leaves the set-up empty. False for an unusable N.
  bool setSize(std::uint64_t n);
  std::int32_t size() const { return record_.size; }
  const std::int32_t* factors() const { return record_.factors; }

  void forward(const float* in, float* out, float* work, bool ordered) const;
  void backward(const float* in, float* out, float* work, bool ordered) const;

 private:
  fft::SetupRecord record_;
};

}  // namespace kyxa

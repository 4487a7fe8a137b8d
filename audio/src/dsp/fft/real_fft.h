#pragma once

#include <cstdint>

#include "dsp/fft/fft_layout.h"

namespace kyxa {

// Real transform set-up. A real set-up of N samples needs N to be a positive
// multiple of 32 with N/4 factoring into 2, 3 and 5; a four-lane set-up runs four
// independent real transforms of N samples (N even, factoring into 2, 3 and 5).
// Spectra are unscaled: inverse(forward(x)) = N x. Buffers are 16-byte aligned;
// input and output may be the same buffer; the work buffer (N floats, 4N for the
// four-lane set-up) must differ from both.
class RealFFT {
 public:
  bool initialize(std::int32_t n);
  bool initializeFourLane(std::int32_t n);
  void release() { record_.clear(); }

  std::int32_t size() const { return record_.size; }
  const std::int32_t* factors() const { return record_.factors; }

  void forwardOrdered(const float* in, float* out, float* work = nullptr) const;
  void forwardInternal(const float* in, float* out, float* work = nullptr) const;
  void inverse(const float* in, float* out, float* work = nullptr) const;
  void inverseInternal(const float* in, float* out, float* work = nullptr) const;
  // The forward transforms of inB and inC into their internal-layout spectra (AVX2
  // with FMA only: see fft_setup.h's transformPair); `work` holds 4N floats.
  void forwardPair(const float* inB, const float* inC, float* outB, float* outC, float* work) const;
  // The inverse transforms of the bin products a · b and a · c of internal-layout
  // spectra into outB and outC, in one pass over a (AVX2 with FMA only: see
  // fft_setup.h's convolveInversePair for the dispatch); `work` holds 4N floats.
  void inverseProductPair(const float* a, const float* b, const float* c, float* outB, float* outC,
                          float* work) const;
  // Four-lane set-up: N vectors in, each lane its ordered spectrum out.
  void forward(const float* in, float* out, float* work = nullptr) const;

 private:
  void forwardTo(const float* in, float* out, float* work, bool ordered) const;
  void inverseFrom(const float* in, float* out, float* work, bool ordered) const;

  fft::SetupRecord record_;
  bool fourLane_ = false;
};

}  // namespace kyxa

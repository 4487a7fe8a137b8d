#pragma once

#include <cstdint>

#include "dsp/fft/real_fft.h"

namespace kyxa {

// Four real transforms of N samples at once, one per lane of a four-float vector
// (the four-lane set-up of RealFFT). forward() writes the lane spectrum layout:
// vector 0 DC, vector 1 Nyquist, then the real and the imaginary vector of each bin
// 1 .. N/2 - 1; unscaled. work: N vectors or null; in and out may coincide.
class LaneFFT {
 public:
  bool initialize(std::int32_t n) { return setup_.initializeFourLane(n); }
  void release() { setup_.release(); }
  std::int32_t size() const { return setup_.size(); }
  void forward(const float* in, float* out, float* work = nullptr) const { setup_.forward(in, out, work); }

 private:
  RealFFT setup_;
};

}  // namespace kyxa

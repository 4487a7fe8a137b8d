#pragma once

#include <cstdint>

#include "dsp/fft/complex_fft.h"
#include "dsp/fft/real_fft.h"
#include "platform/float_matrix.h"
#include "platform/memory.h"

namespace kyxa {

// Scratch of the HRTF operations: a matrix, a buffer and FFT set-ups that are
// re-created only for a new size. Transforms of sizes below the FFT's smallest
// (32 real, 16 complex points) run as direct transforms.
class HRTFData {
 public:
  FloatMatrix matrix;
  AlignedArray<float> buffer;

  // Unscaled ordered real transforms of n samples (a power of two); in != out allowed.
  void realForward(std::uint64_t n, const float* in, float* out);
  void realInverse(std::uint64_t n, const float* in, float* out);
  // Unscaled complex transforms of n interleaved points.
  void complexForward(std::uint64_t n, const float* in, float* out);
  void complexInverse(std::uint64_t n, const float* in, float* out);

 private:
  bool realReady(std::uint64_t n);
  bool complexReady(std::uint64_t n);
  RealFFT real_;
  ComplexFFT complex_;
  AlignedArray<float> alignedIn_;
  AlignedArray<float> alignedOut_;
};

}  // namespace kyxa

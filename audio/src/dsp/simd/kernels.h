#pragma once

#include <cstdint>

namespace kyxa::simd {

// Block kernels of the engine. Counts are in floats unless told otherwise.
// Destination and source either coincide or do not overlap. multiply, add and the
// ramped kernels choose their instruction-set path per call from cpuHasAvx.
void multiply(float* dst, const float* src, float gain, std::uint64_t count);       // dst = src * gain
void add(float* dst, const float* src, std::uint64_t count);                       // dst += src
void multiplyAdd(float* dst, const float* src, float gain, std::uint64_t count);    // dst += src * gain
void subtract(float* dst, const float* src, std::uint64_t count);                  // dst -= src
void scale(float* block, float gain, std::uint64_t count);                         // block *= gain
// Ramped gains g(i) = *gain + i * step; afterwards *gain holds the gain the next
// element would use (unchanged for a count of 0).
void multiplyRamped(float* dst, const float* src, float* gain, float step, std::uint64_t count);     // dst = src * g(i)
void multiplyAddRamped(float* dst, const float* src, float* gain, float step, std::uint64_t count);  // dst += src * g(i)
void scaleRamped(float* x, float* gain, float step, std::uint64_t count);                           // x *= g(i)

// Spectral kernels of the convolution engine; n counts complex values (crossfade:
// samples). The complex kernels' block bodies are eight-lane AVX code when cpuHasAvx
// is set and four-lane SSE code when it is clear (the same operations, so the same
// results); the crossfade's are unrolled scalar code and four-lane SSE code.
void complexMultiply(float* dst, const float* x, const float* h, std::uint64_t n);
void complexMultiplyAdd(float* dst, const float* x, const float* h, std::uint64_t n);
// Products of several spectra summed into several destinations in one pass:
// for each output j, dst[j] = x[0] * h[j * terms] when writeFirst (else dst[j] +=
// that), then dst[j] += x[t] * h[j * terms + t] for t = 1 .. terms - 1, in that
// order: the results of the same complexMultiply and complexMultiplyAdd calls bit
// for bit, with each x read once for all outputs. The destinations overlap no source.
struct ComplexSum {
  float* const* dst;
  std::uint64_t outputs;
  const float* const* x;  // terms
  const float* const* h;  // outputs x terms
  std::uint64_t terms;
  bool writeFirst;
};
void complexMultiplySum(const ComplexSum& sum, std::uint64_t n);
// dst = a + (b - a) * g, g as in multiplyRamped.
void crossfade(float* dst, const float* a, const float* b, float* gain, float step, std::uint64_t n);

}  // namespace kyxa::simd

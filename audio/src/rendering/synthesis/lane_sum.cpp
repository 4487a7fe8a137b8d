/*
 * Collapses four band spectra into one before the inverse transform, which is linear, so one
 * transform does the work of four.
 */
#include "rendering/synthesis/lane_sum.h"

#include <immintrin.h>

#include "dsp/fft/real_fft.h"

namespace kyxa {

void inverseOfLaneSum(const RealFFT& transform, const float* lanes, std::uint64_t n, float* packed, float* out,
                      float* work) {
  for (std::uint64_t v = 0; v < n; v += 4) {  // four vectors' lane sums at a time
    __m128 a = _mm_loadu_ps(lanes + 4 * v), b = _mm_loadu_ps(lanes + 4 * v + 4);
    __m128 c = _mm_loadu_ps(lanes + 4 * v + 8), d = _mm_loadu_ps(lanes + 4 * v + 12);
    // After the transpose each register holds one lane of four vectors, so a vector 1, 2, 3, 4
    // sums to 10.
    _MM_TRANSPOSE4_PS(a, b, c, d);
    _mm_storeu_ps(packed + v, _mm_add_ps(_mm_add_ps(a, b), _mm_add_ps(c, d)));
  }
  transform.inverse(packed, out, work);
}

}  // namespace kyxa

/*
 * Serves real and complex transforms through one opaque handle, sending each call to the member
 * that matches the handle's kind. A null handle gives size 0 and otherwise makes a call do
 * nothing. The pair functions choose at run time between a single AVX2 pass and two ordinary
 * transforms; on the second path the inverse one builds its products with convolveAccumulate and
 * feeds them to transform.
 */
#include "dsp/fft/fft_setup.h"

#include <xmmintrin.h>

#include <algorithm>
#include <new>

#include "dsp/fft/complex_fft.h"
#include "dsp/fft/real_fft.h"
#include "platform/cpu.h"

namespace kyxa::fft {

struct Setup {
  std::int32_t kind = 0;
  RealFFT real;
  ComplexFFT complex;
};

Setup* createSetup(std::int32_t n, std::int32_t kind) {
  auto* setup = new (std::nothrow) Setup;
  if (!setup) return nullptr;
  setup->kind = kind;
  // setSize accepts 0 as an empty set-up, so n > 0 is tested here to give null instead.
  bool ok = kind == 0 ? setup->real.initialize(n) : (n > 0 && setup->complex.setSize(std::uint64_t(n)));
  if (!ok) {
    delete setup;
    return nullptr;
  }
  return setup;
}

void destroySetup(Setup* setup) { delete setup; }

std::int32_t getSize(const Setup* setup) {
  if (!setup) return 0;
  return setup->kind == 0 ? setup->real.size() : setup->complex.size();
}

void transform(const Setup* setup, const float* in, float* out, float* work, int direction) {
  if (!setup) return;
  if (setup->kind != 0) {
    direction == 0 ? setup->complex.forward(in, out, work, false) : setup->complex.backward(in, out, work, false);
  } else {
    direction == 0 ? setup->real.forwardInternal(in, out, work) : setup->real.inverseInternal(in, out, work);
  }
}

void transformOrdered(const Setup* setup, const float* in, float* out, float* work, int direction) {
  if (!setup) return;
  if (setup->kind != 0) {
    direction == 0 ? setup->complex.forward(in, out, work, true) : setup->complex.backward(in, out, work, true);
  } else {
    direction == 0 ? setup->real.forwardOrdered(in, out, work) : setup->real.inverse(in, out, work);
  }
}

void convolveAccumulate(const Setup* setup, const float* a, const float* b, float* ab, float scaling) {
  if (!setup) return;
  const bool real = setup->kind == 0;
  const std::int32_t floats = real ? setup->real.size() : 2 * setup->complex.size();
  // Taken before the loop, since `ab` may alias `a` or `b`. In a real spectrum floats 0 and 4 are
  // DC and Nyquist, two separate real bins, which the loop multiplies as one complex number: (2,
  // 3) and (5, 7) yield -11 and 29 there, where 10 and 21 are due. The values saved here replace
  // them afterwards.
  const float dc = ab[0] + a[0] * b[0] * scaling;
  const float nyquist = floats > 4 ? ab[4] + a[4] * b[4] * scaling : 0.0f;
  // Four bins at once, each as (ar · br − ai · bi) · s and (ar · bi + ai · br) · s.
  const __m128 s = _mm_set1_ps(scaling);
  for (std::int32_t v = 0; v + 8 <= floats; v += 8) {
    const __m128 ar = _mm_loadu_ps(a + v), ai = _mm_loadu_ps(a + v + 4);
    const __m128 br = _mm_loadu_ps(b + v), bi = _mm_loadu_ps(b + v + 4);
    const __m128 re = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(ar, br), _mm_mul_ps(ai, bi)), s);
    const __m128 im = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(ar, bi), _mm_mul_ps(ai, br)), s);
    _mm_storeu_ps(ab + v, _mm_add_ps(_mm_loadu_ps(ab + v), re));
    _mm_storeu_ps(ab + v + 4, _mm_add_ps(_mm_loadu_ps(ab + v + 4), im));
  }
  if (real) {
    ab[0] = dc;
    if (floats > 4) ab[4] = nyquist;
  }
}

void transformPair(const Setup* setup, const float* inB, const float* inC, float* outB, float* outC, float* work) {
  if (!setup) return;
  if (setup->kind == 0 && cpuHasAvx2Fma) return setup->real.forwardPair(inB, inC, outB, outC, work);
  // outB is written before inC is read, so the two must not overlap.
  transform(setup, inB, outB, work, 0);
  transform(setup, inC, outC, work, 0);
}

void convolveInversePair(const Setup* setup, const float* a, const float* b, const float* c, float* outB, float* outC,
                         float* work) {
  if (!setup) return;
  if (setup->kind == 0 && cpuHasAvx2Fma) return setup->real.inverseProductPair(a, b, c, outB, outC, work);
  const std::int32_t floats = setup->kind == 0 ? setup->real.size() : 2 * setup->complex.size();
  const float* filters[2] = {b, c};
  float* outs[2] = {outB, outC};
  for (int i = 0; i < 2; ++i) {
    // Cleared on each round because convolveAccumulate adds to the row. The row takes the front of
    // `work` and the transform gets the rest: a complex N = 64 uses 128 floats for each, 4N
    // together.
    std::fill(work, work + floats, 0.0f);
    convolveAccumulate(setup, a, filters[i], work, 1.0f);
    transform(setup, work, outs[i], work + floats, 1);
  }
}

}  // namespace kyxa::fft

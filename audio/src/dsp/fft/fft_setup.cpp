#include "dsp/fft/fft_setup.h"

#include <new>

#include "dsp/fft/complex_fft.h"
#include "dsp/fft/real_fft.h"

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
  const float dc = ab[0] + a[0] * b[0] * scaling;
  const float nyquist = floats > 4 ? ab[4] + a[4] * b[4] * scaling : 0.0f;
  for (std::int32_t v = 0; v + 8 <= floats; v += 8) {
    for (int lane = 0; lane < 4; ++lane) {
      const float ar = a[v + lane], ai = a[v + 4 + lane], br = b[v + lane], bi = b[v + 4 + lane];
      ab[v + lane] += (ar * br - ai * bi) * scaling;
      ab[v + 4 + lane] += (ar * bi + ai * br) * scaling;
    }
  }
  if (real) {
    ab[0] = dc;
    if (floats > 4) ab[4] = nyquist;
  }
}

}  // namespace kyxa::fft

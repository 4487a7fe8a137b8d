/*
 * Runs real and complex transforms for the HRTF code, through the FFT where its set-up succeeds
 * and by direct summation otherwise. Each public call first asks realReady or complexReady to fit
 * the set-up and the aligned buffers to n, then copies the input in, transforms and copies the
 * result out. Both kinds share the two buffers, so one object must not serve two threads at once.
 */
#include "dsp/hrtf/hrtf_data.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace kyxa {
namespace {

// Direct transforms for the sizes the FFT does not take.
void directComplex(std::uint64_t n, const float* in, float* out, double sign) {
  // Collecting the results apart lets in and out be the same array.
  std::vector<double> result(2 * n);
  for (std::uint64_t f = 0; f < n; ++f) {
    double re = 0, im = 0;
    for (std::uint64_t t = 0; t < n; ++t) {
      // Reducing f * t modulo n keeps the angle within one turn and so preserves precision.
      double a = sign * 2.0 * std::numbers::pi * double(f * t % n) / double(n);
      re += in[2 * t] * std::cos(a) - in[2 * t + 1] * std::sin(a);
      im += in[2 * t] * std::sin(a) + in[2 * t + 1] * std::cos(a);
    }
    result[2 * f] = re;
    result[2 * f + 1] = im;
  }
  for (std::uint64_t i = 0; i < 2 * n; ++i) out[i] = float(result[i]);
}

void directRealForward(std::uint64_t n, const float* in, float* out) {
  std::vector<float> complex(2 * n, 0.0f), spectrum(2 * n);
  for (std::uint64_t t = 0; t < n; ++t) complex[2 * t] = in[t];
  directComplex(n, complex.data(), spectrum.data(), -1.0);
  // A single point has no second float to write.
  if (n == 1) {
    out[0] = spectrum[0];
    return;
  }
  out[0] = spectrum[0];
  // Bin n / 2 starts at float 2 * (n / 2) = n. It is real, as is bin 0, so the two share the first
  // pair.
  out[1] = spectrum[n];  // Re X[n/2]
  for (std::uint64_t f = 1; f < n / 2; ++f) {
    out[2 * f] = spectrum[2 * f];
    out[2 * f + 1] = spectrum[2 * f + 1];
  }
}

void directRealInverse(std::uint64_t n, const float* in, float* out) {
  if (n == 1) {
    out[0] = in[0];
    return;
  }
  std::vector<float> complex(2 * n, 0.0f), time(2 * n);
  complex[0] = in[0];
  complex[n] = in[1];
  for (std::uint64_t f = 1; f < n / 2; ++f) {
    complex[2 * f] = in[2 * f];
    complex[2 * f + 1] = in[2 * f + 1];
    // Real output needs conjugate symmetry, so bin n - f mirrors bin f: with n = 8, bin 1 also
    // fills bin 7.
    complex[2 * (n - f)] = in[2 * f];
    complex[2 * (n - f) + 1] = -in[2 * f + 1];
  }
  directComplex(n, complex.data(), time.data(), 1.0);
  for (std::uint64_t t = 0; t < n; ++t) out[t] = time[2 * t];
}

}  // namespace

bool HRTFData::realReady(std::uint64_t n) {
  if (n < 32) return false;
  // The set-up is rebuilt only when the size changes, so alternating between sizes costs a rebuild
  // each time.
  if (std::uint64_t(real_.size()) != n && !real_.initialize(std::int32_t(n))) return false;
  return alignedIn_.resize(2 * n) && alignedOut_.resize(2 * n);
}

bool HRTFData::complexReady(std::uint64_t n) {
  if (n < 16) return false;
  if (std::uint64_t(complex_.size()) != n && !complex_.setSize(n)) return false;
  return alignedIn_.resize(2 * n) && alignedOut_.resize(2 * n);
}

void HRTFData::realForward(std::uint64_t n, const float* in, float* out) {
  // Also taken when the set-up or a buffer allocation fails, so the caller still gets a result, at
  // quadratic cost.
  if (!realReady(n)) return directRealForward(n, in, out);
  std::memcpy(alignedIn_.data(), in, n * sizeof(float));
  real_.forwardOrdered(alignedIn_.data(), alignedOut_.data());
  std::memcpy(out, alignedOut_.data(), n * sizeof(float));
}

void HRTFData::realInverse(std::uint64_t n, const float* in, float* out) {
  if (!realReady(n)) return directRealInverse(n, in, out);
  std::memcpy(alignedIn_.data(), in, n * sizeof(float));
  // Unscaled: a forward and an inverse transform together multiply the samples by n, which callers
  // divide out where the scale matters.
  real_.inverse(alignedIn_.data(), alignedOut_.data());
  std::memcpy(out, alignedOut_.data(), n * sizeof(float));
}

void HRTFData::complexForward(std::uint64_t n, const float* in, float* out) {
  if (!complexReady(n)) return directComplex(n, in, out, -1.0);
  // Interleaved points take two floats each, hence 2 * n.
  std::memcpy(alignedIn_.data(), in, 2 * n * sizeof(float));
  complex_.forward(alignedIn_.data(), alignedOut_.data(), nullptr, true);
  std::memcpy(out, alignedOut_.data(), 2 * n * sizeof(float));
}

void HRTFData::complexInverse(std::uint64_t n, const float* in, float* out) {
  if (!complexReady(n)) return directComplex(n, in, out, 1.0);
  std::memcpy(alignedIn_.data(), in, 2 * n * sizeof(float));
  complex_.backward(alignedIn_.data(), alignedOut_.data(), nullptr, true);
  std::memcpy(out, alignedOut_.data(), 2 * n * sizeof(float));
}

}  // namespace kyxa

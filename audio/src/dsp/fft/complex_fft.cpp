/*
 * Runs an N-point complex transform as four lane transforms of N/4 points plus one joining pass:
 * forward transforms the lanes and then joins them, backward splits and then transforms. Both
 * finish reading `in` before writing `out`, and do nothing on an empty set-up.
 */
#include "dsp/fft/complex_fft.h"

#include <cstring>

namespace kyxa {
namespace {
constexpr int kComplexTrial[] = {5, 3, 4, 2};
}

bool ComplexFFT::setSize(std::uint64_t n) {
  record_.clear();
  if (n == 0) return true;
  if (n % 16 != 0 || n > INT32_MAX) return false;
  const int size = int(n);
  record_.size = size;
  record_.complexVectorCount = size / 4;
  record_.kind = 1;
  // A leftover prime passes here unnoticed; the lane plan below refuses it, as for N = 112, where
  // N/4 = 28 leaves 7.
  fft::factorize(size / 4, kComplexTrial, 4, record_.factors);
  if (!fft::fillETable(record_.eTable, size, size / 4) || !record_.lanes.initialize(size / 4)) {
    record_.clear();
    return false;
  }
  return true;
}

void ComplexFFT::forward(const float* in, float* out, float* work, bool ordered) const {
  const int n = record_.size;
  if (n == 0) return;
  fft::Scratch scratch(std::size_t(2) * n, work);
  if (!scratch.ok()) return;
  float* lanes = record_.lanes.complexForward(in, scratch.first(), scratch.second());
  fft::finalizeComplex(record_, lanes, out, ordered);
}

void ComplexFFT::backward(const float* in, float* out, float* work, bool ordered) const {
  const int n = record_.size;
  if (n == 0) return;
  fft::Scratch scratch(std::size_t(2) * n, work);
  if (!scratch.ok()) return;
  fft::preprocessComplex(record_, in, scratch.first(), ordered);
  record_.lanes.complexBackward(scratch.first(), scratch.second(), out);
}

}  // namespace kyxa

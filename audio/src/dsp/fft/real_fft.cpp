/*
 * Runs one real transform, or four independent ones, through the lane transform held in record_.
 * An initialize function must succeed first: it sizes record_ and sets fourLane_, which decides
 * which transforms will run. A call with size 0, for the other kind of set-up, or without scratch
 * space returns before writing any output. For a single transform, forward calls finalize the
 * spectrum after the lanes have run, and inverse calls preprocess it before.
 */
#include "dsp/fft/real_fft.h"

#include <cstring>

namespace kyxa {
namespace {
constexpr int kRealTrial[] = {4, 2, 3, 5};
}

bool RealFFT::initialize(std::int32_t n) {
  release();
  fourLane_ = false;
  if (n <= 0 || n % 32 != 0) return false;
  record_.size = n;
  record_.complexVectorCount = n / 8;
  // The N samples are shared out at N/4 per lane, which the lanes handle as N/8 complex points: N
  // = 96 factors 24 and sets the lanes up with 12.
  fft::factorize(n / 4, kRealTrial, 4, record_.factors);
  if (!fft::fillETable(record_.eTable, n, n / 8) || !record_.lanes.initialize(n / 8)) {
    release();
    return false;
  }
  return true;
}

bool RealFFT::initializeFourLane(std::int32_t n) {
  release();
  fourLane_ = true;
  if (n <= 0 || n % 2 != 0) return false;
  record_.size = n;
  record_.complexVectorCount = n / 2;
  fft::factorize(n, kRealTrial, 4, record_.factors);
  if (!record_.lanes.initialize(n / 2)) {
    release();
    return false;
  }
  return true;
}

void RealFFT::forwardTo(const float* in, float* out, float* work, bool ordered) const {
  const int n = record_.size;
  if (n == 0 || fourLane_) return;
  fft::Scratch scratch(n, work);
  if (!scratch.ok()) return;
  float* lanes = record_.lanes.realForward(in, scratch.first(), scratch.second());
  fft::finalizeReal(record_, lanes, out, ordered);
}

void RealFFT::inverseFrom(const float* in, float* out, float* work, bool ordered) const {
  const int n = record_.size;
  if (n == 0 || fourLane_) return;
  fft::Scratch scratch(n, work);
  if (!scratch.ok()) return;
  // The spectrum is read into scratch before the lanes write out, so in and out may be one buffer.
  fft::preprocessReal(record_, in, scratch.first(), ordered);
  record_.lanes.realBackward(scratch.first(), scratch.second(), out);
}

void RealFFT::forwardOrdered(const float* in, float* out, float* work) const { forwardTo(in, out, work, true); }
void RealFFT::forwardInternal(const float* in, float* out, float* work) const { forwardTo(in, out, work, false); }
void RealFFT::inverse(const float* in, float* out, float* work) const { inverseFrom(in, out, work, true); }
void RealFFT::inverseInternal(const float* in, float* out, float* work) const { inverseFrom(in, out, work, false); }

void RealFFT::forwardPair(const float* inB, const float* inC, float* outB, float* outC, float* work) const {
  if (record_.size == 0 || fourLane_) return;
  fft::forwardPair(record_, inB, inC, outB, outC, work);
}

void RealFFT::inverseProductPair(const float* a, const float* b, const float* c, float* outB, float* outC,
                                 float* work) const {
  if (record_.size == 0 || fourLane_) return;
  fft::inverseProductPair(record_, a, b, c, outB, outC, work);
}

void RealFFT::forward(const float* in, float* out, float* work) const {
  const int n = record_.size;
  if (n == 0 || !fourLane_) return;
  fft::Scratch scratch(std::size_t(4) * n, work);
  if (!scratch.ok()) return;
  float* result = record_.lanes.realForward(in, scratch.first(), scratch.second());
  // The result lies where realForward returned it, so N vectors of four floats are copied out.
  std::memcpy(out, result, sizeof(float) * 4 * n);
}

}  // namespace kyxa

#pragma once

#include <cstdint>

#include "platform/memory.h"

namespace kyxa {

// Windowed-sinc taps of a fixed-ratio resampler: one phase per output sample.
class ResamplingTable {
 public:
  struct Tap {
    std::uint64_t index;
    float weight;
  };
  struct Phase {
    const Tap* first;
    std::uint64_t count;
  };

  // ratio = output rate / input rate; Hann-windowed sinc of `taps` taps with the
  // cut-off (in input cycles per sample) scaled down by the ratio when it is below
  // 1. Taps outside the input are (0, 0). False when memory is short.
  bool build(std::uint64_t inputLength, std::uint64_t outputCount, float ratio, std::uint64_t taps, float cutoff);
  // out[m] = sum over phase m's taps of in[index] * weight.
  void apply(const float* in, float* out) const;

  std::uint64_t inputLength() const { return inputLength_; }
  std::uint64_t outputCount() const { return outputCount_; }
  float ratio() const { return ratio_; }
  const Phase* phases() const { return phases_.data(); }

 private:
  AlignedArray<Phase> phases_;
  AlignedArray<Tap> taps_;
  std::uint64_t inputLength_ = 0;
  std::uint64_t outputCount_ = 0;
  float ratio_ = 0.0f;
};

}  // namespace kyxa

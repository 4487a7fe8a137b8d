#pragma once

#include <cstdint>
#include <vector>

#include "dsp/convolution/convolution.h"

// What one convolution instance's partition plan must at least cost per block: every
// byte of its current spectra and delay lines read once per its group's block length,
// as one sequential pass over an array as large as all of them, plus the forward and
// inverse transforms the plan runs. The baseline of the listener read's "floor_ratio".
class StreamingFloor {
 public:
  // The plan of every filter of the instance as it stands (after its responses were
  // loaded); `frames` is the caller's block.
  StreamingFloor(const kyxa::Convolution& convolution, std::uint64_t instance, std::uint64_t frames);

  // Processor seconds per block of the baseline, over `blocks` blocks.
  double blockSeconds(std::uint64_t blocks);
  // Bytes the plan reads per block.
  double bytesPerBlock() const { return bytesPerPeriod_ / double(periodBlocks_); }

 private:
  struct Transform {
    const kyxa::RealFFT* fft;
    std::uint64_t length;
    std::uint64_t forwards, inverses;  // per period
  };
  void runPeriod();

  std::uint64_t periodBlocks_ = 1;  // blocks in the longest group's block length
  double bytesPerPeriod_ = 0.0;
  std::vector<float> spectra_;
  std::uint64_t readAt_ = 0;
  std::vector<Transform> transforms_;
  std::vector<float> scratch_;
  float sink_ = 0.0f;
};

#pragma once

#include <cstdint>

#include "platform/sample_buffer.h"

namespace kyxa {

// One real-time block exchange: the samples (a sample buffer, else channel pointers or
// interleaved samples) and the source whose input, or listener whose output, they are.
struct AudioBlockIO {
  SampleBuffer* buffer = nullptr;
  float* interleaved = nullptr;
  float** channels = nullptr;
  const void* object = nullptr;
  std::uint64_t channelCount = 0;
  std::uint64_t frameCount = 0;

  bool hasData() const { return buffer || interleaved || channels; }
  // Zeroes the block's output: the buffer's region, else each channel, else the
  // interleaved samples.
  void clearOutput() const;
};

}  // namespace kyxa

#pragma once

#include <cstdint>

#include "platform/memory.h"

namespace kyxa {

// Channels x frames of floats in one block aligned to 256 bytes; sample (c, f) is
// at data()[c * frames() + f].
class SampleBuffer {
 public:
  // Sets the shape; the storage is reallocated (contents not kept) only when it is
  // too small. False when memory is short (the old shape stays).
  bool resize(std::uint64_t channels, std::uint64_t frames);
  // New storage of channels x frames; for each kept channel the old samples from
  // `start` to the lesser frame count come first, then the old samples before
  // `start`; the rest is zero.
  bool reshapeRotated(std::uint64_t channels, std::uint64_t frames, std::uint64_t start);
  void clearRegion(std::uint64_t firstChannel, std::uint64_t channelCount, std::uint64_t firstFrame,
                   std::uint64_t frameCount);
  void zero() { storage_.zero(); }

  float* data() { return channels_ && frames_ ? storage_.data() : nullptr; }
  const float* data() const { return channels_ && frames_ ? storage_.data() : nullptr; }
  float* channel(std::uint64_t c) { return storage_.data() + c * frames_; }
  const float* channel(std::uint64_t c) const { return storage_.data() + c * frames_; }
  std::uint64_t channels() const { return channels_; }
  std::uint64_t frames() const { return frames_; }

 private:
  AlignedArray<float, 256> storage_;
  std::uint64_t channels_ = 0;
  std::uint64_t frames_ = 0;
};

}  // namespace kyxa

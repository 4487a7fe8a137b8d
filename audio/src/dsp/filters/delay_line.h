#pragma once

#include <cstdint>
#include <vector>

#include "geometric/hash_map.h"
#include "platform/float_matrix.h"
#include "platform/sample_buffer.h"

namespace kyxa {

// Linear-interpolating read of n frames from a ring of `length` frames, starting
// at position `start` and advancing by `step` (> 0) frames per frame. Frames are
// one float, or four (one per band) for the four-lane form.
void readInterpolated(float* out, const float* ring, float start, float length, float step, std::uint64_t n);
void readInterpolated4(float* out, const float* ring, float start, float length, float step, std::uint64_t n);

// One delay for a whole multichannel signal; the delay glides towards its target
// at a bounded rate, which resamples the signal (Doppler).
class DelayLine {
 public:
  struct Config {
    std::uint64_t channels = 1;
    std::uint64_t extraFrames = 0;
    float sampleRate = 48000.0f;
    float maxDelay = 1.0f;  // seconds
    float maxRate = 0.1f;   // seconds of delay change per second
  };

  bool configure(const Config& config);
  // Writes n frames of the input, then reads n delayed frames into the output
  // (which may be the input).
  bool process(const SampleBuffer& input, SampleBuffer& output, std::uint64_t n);

  float targetDelay = 0.0f;  // seconds; set by the owner
  float rateHint = 0.0f;     // seconds per second; set by the owner
  float currentDelay() const { return current_; }
  std::uint64_t ringLength() const { return length_; }

 private:
  Config config_;
  FloatMatrix ring_;
  std::uint64_t length_ = 0;
  std::uint64_t write_ = 0;
  float current_ = 0.0f;
};

// One shared ring with many taps keyed by path: its configuration and tap table.
class MultiTapDelay {
 public:
  struct Config {
    std::uint64_t channels = 1;
    std::uint64_t rows = 1;
    std::uint64_t tapStride = 1;
    std::uint64_t extraFrames = 0;
    float sampleRate = 48000.0f;
    float maxDelay = 1.0f;
    float maxRate = 0.1f;
    float reserved = 0.0f;
  };
  struct Tap {
    float currentDelay, targetDelay, rateHint, renderValue;
    std::uint32_t slot, stamp, flags;
  };

  bool configure(const Config& config);
  // A new zeroed tap for the key with its slot set; null when memory is short.
  Tap* allocateTap(std::uint32_t key);
  Tap* findTap(std::uint32_t key) { return taps_.find(key); }
  // Frees the key's tap and its slot (the last slot lowers the high-water mark).
  bool freeTap(std::uint32_t key);

  std::uint64_t ringLength() const { return ringLength_; }
  const FloatMatrix& tapState() const { return state_; }

 protected:
  Config config_;
  HashMap<Tap> taps_;
  FloatMatrix state_;
  std::uint64_t ringLength_ = 0;
  std::vector<std::uint32_t> freeSlots_;
  std::uint64_t tapCount_ = 0;
};

// Runs each line over its own input and output.
struct DelayLineItem {
  DelayLine* line;
  const SampleBuffer* input;
  SampleBuffer* output;
};
void processDelayLines(const DelayLineItem* items, std::uint64_t count, std::uint64_t frames);

}  // namespace kyxa

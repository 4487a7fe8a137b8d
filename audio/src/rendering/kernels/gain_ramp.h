#pragma once

#include <cstdint>

#include "platform/sample_buffer.h"

struct kyxAudioBuffer;

namespace kyxa {

// A gain that glides linearly to its target over `remaining` seconds. Each
// operation runs over n frames of the first `channels` channels at the given
// sample rate; source channel c meets destination channel c. A kyxAudioBuffer
// destination is used through its channel pointers.
struct GainRamp {
  float current = 0.0f;
  float target = 0.0f;
  float remaining = 0.0f;  // seconds; 0 when no ramp runs

  bool silent() const { return current == 0.0f && target == 0.0f && remaining == 0.0f; }
  // Whether the gain is heard now or is about to change.
  bool active() const { return current != 0.0f || current != target; }
  // Gives a ramp that is due to move but has no time left the fade-in time (rising)
  // or the fade-out time (falling).
  void startFade(float fadeIn, float fadeOut) {
    if (current != target && remaining == 0.0f) remaining = target > current ? fadeIn : fadeOut;
  }
  // Moves the gain over a step of `seconds`; answers the gain at the step's end.
  float advance(float seconds);

  // destination += source * gain
  void mixInto(SampleBuffer& destination, std::uint64_t destinationFirst, const SampleBuffer& source,
               std::uint64_t sourceFirst, std::uint64_t n, std::uint64_t channels, float rate);
  void mixIntoChannels(const kyxAudioBuffer& destination, std::uint64_t destinationFirst, const SampleBuffer& source,
                       std::uint64_t sourceFirst, std::uint64_t n, std::uint64_t channels, float rate);
  // destination = source * gain
  void copyInto(SampleBuffer& destination, std::uint64_t destinationFirst, const SampleBuffer& source,
                std::uint64_t sourceFirst, std::uint64_t n, std::uint64_t channels, float rate);
  // samples *= gain, in place
  void apply(const kyxAudioBuffer& buffer, std::uint64_t first, std::uint64_t n, std::uint64_t channels, float rate);
};

// 1 / x from the single-precision estimate refined by one Newton step.
float reciprocalEstimate(float x);

}  // namespace kyxa

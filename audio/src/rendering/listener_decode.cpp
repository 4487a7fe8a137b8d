/*
 * Turns a listener's harmonic mix into output channels, adding to what the targets already hold.
 * The layout and the HRTF filter choose one of three paths: harmonics straight through, summed
 * binaural rows, or a decode matrix. The matrix path keeps its own copy of the applied gains in
 * the listener state and moves it towards the newest matrix from step to step. For the binaural
 * path the mix must already have been convolved.
 */
#include "rendering/listener_decode.h"

#include <algorithm>

#include "rendering/render_mixing.h"
#include "rendering/sh/sh_rotation_records.h"

namespace kyxa {
namespace {

constexpr std::int32_t kAmbisonicLayout = 7;

std::uint64_t harmonicsOf(std::uint64_t order) { return (order + 1) * (order + 1); }

// The applied gains follow the newest matrix: at once when there is no applied copy
// of its order yet, else linearly over the remaining fade time.
void decodeByMatrix(ListenerRenderState& listener, float* const* target, std::uint64_t channels,
                    std::uint64_t frames, float sampleRate) {
  const std::uint64_t stride = coefficientRecordStride(listener.decodeOrder);
  // A matrix too small for the channels adds nothing.
  if (listener.decodeMatrix.size() < stride * channels) return;
  // Both matrices are indexed with the same stride, so the copy must match in order and size
  // before gains can be blended.
  if (listener.appliedDecodeOrder != std::int64_t(listener.decodeOrder) ||
      listener.appliedDecode.size() != listener.decodeMatrix.size()) {
    if (!listener.appliedDecode.assign(listener.decodeMatrix)) return;
    listener.appliedDecodeOrder = std::int64_t(listener.decodeOrder);
    listener.decodeFadeRemaining = 0.0f;
  }
  // Orders 3 and 1 give 4 harmonics: those beyond the lower order have either no mix row or no
  // gain.
  const std::uint64_t used = harmonicsOf(std::min(listener.order, listener.decodeOrder));
  std::uint64_t rampFrames = 0;
  float share = 0.0f;  // of the way from the applied to the newest gains reached at the step's end
  if (listener.decodeFadeRemaining > 0.0f) {
    const float fadeFrames = listener.decodeFadeRemaining * sampleRate;
    // With 0.005 s left at 48000 Hz the fade takes about 240 frames; in a step of 512 the gains
    // move over these and hold for the rest.
    if (fadeFrames <= float(frames)) {
      rampFrames = std::uint64_t(fadeFrames);
      share = 1.0f;
      listener.decodeFadeRemaining = 0.0f;
    } else {
      rampFrames = frames;
      // A fade of 960 frames covers half the distance in a step of 480, and the next step the
      // remainder.
      share = float(frames) / fadeFrames;
      listener.decodeFadeRemaining -= float(frames) / sampleRate;
    }
  }
  for (std::uint64_t c = 0; c < channels; ++c) {
    for (std::uint64_t i = 0; i < used; ++i) {
      float& applied = listener.appliedDecode[c * stride + i];
      const float newest = listener.decodeMatrix[c * stride + i];
      const float* row = listener.ambisonicMix.channel(i);
      // Without a running fade share is 0 and the applied gain holds, even where the newest matrix
      // differs.
      const float reached = applied + (newest - applied) * share;
      addRamped(target[c], row, rampFrames, applied, reached);
      addRamped(target[c] + rampFrames, row + rampFrames, frames - rampFrames, reached, reached);
      applied = reached;
    }
  }
}

}  // namespace

void decodeListenerMix(ListenerRenderState& listener, float* const* target, std::uint64_t channels,
                       std::uint64_t frames, float sampleRate) {
  const std::uint64_t harmonics = listener.harmonics();
  if (listener.layout.type() == kAmbisonicLayout) {
    for (std::uint64_t c = 0; c < std::min(channels, harmonics); ++c)
      addRamped(target[c], listener.ambisonicMix.channel(c), frames, 1.0f, 1.0f);
  } else if (listener.hrtfFilter >= 0) {
    // Row i * outputs + j holds harmonic i for ear j. The row stride is the layout's channel
    // count, which can exceed the channels asked for.
    const std::uint64_t outputs = listener.layout.channelCount();
    for (std::uint64_t j = 0; j < channels; ++j)
      for (std::uint64_t i = 0; i < harmonics; ++i)
        addRamped(target[j], listener.ambisonicMix.channel(i * outputs + j), frames, 1.0f, 1.0f);
  } else {
    decodeByMatrix(listener, target, channels, frames, sampleRate);
  }
}

}  // namespace kyxa

/*
 * Silences a block's output in the first storage present, in the order buffer, channel pointers,
 * interleaved samples, and does nothing without storage.
 */
#include "geometric/audio_block_io.h"

#include <algorithm>

namespace kyxa {

void AudioBlockIO::clearOutput() const {
  if (buffer) {
    buffer->clearRegion(0, channelCount, 0, frameCount);
  } else if (channels) {
    for (std::uint64_t c = 0; c < channelCount; ++c) std::fill(channels[c], channels[c] + frameCount, 0.0f);
  } else if (interleaved) {
    // Two channels of 256 frames clear 512 floats in one run.
    std::fill(interleaved, interleaved + channelCount * frameCount, 0.0f);
  }
}

}  // namespace kyxa

#include "geometric/render_states.h"

#include <algorithm>

#include "dsp/simd/kernels.h"
#include "geometric/geometric_audio_context.h"

namespace kyxa {

template <>
void SourceRenderStateAsycDeleter::run() {
  if (context) context->releaseSourceRenderState(index);
}

template <>
void ListenerRenderStateAsyncDeleter::run() {
  if (context) context->releaseListenerRenderState(index);
}

bool SourceRenderState::writeInput(const AudioBlockIO& block) {
  const std::uint64_t frameCount = block.frameCount;
  const std::uint64_t channels = block.channelCount;
  if (!input.resize(1, frameCount)) return false;
  float* out = input.channel(0);
  for (std::uint64_t c = 0; c < channels; ++c) {
    const float* in = block.buffer     ? block.buffer->channel(c)
                      : block.channels ? block.channels[c]
                                       : block.interleaved + c;
    const std::uint64_t stride = block.buffer || block.channels ? 1 : channels;
    // Contiguous channels copy and add whole vectors: a frame-by-frame copy waits on
    // each store wherever the source's block and the caller's lie a multiple of 4 KiB
    // apart in their low address bits.
    if (stride == 1) {
      if (c == 0) {
        std::copy_n(in, frameCount, out);
      } else {
        simd::add(out, in, frameCount);
      }
    } else if (c == 0) {
      for (std::uint64_t f = 0; f < frameCount; ++f) out[f] = in[f * stride];
    } else {
      for (std::uint64_t f = 0; f < frameCount; ++f) out[f] += in[f * stride];
    }
  }
  if (channels == 0) std::fill(out, out + frameCount, 0.0f);
  if (channels >= 2) {
    const float scale = 1.0f / float(channels);
    for (std::uint64_t f = 0; f < frameCount; ++f) out[f] *= scale;
  }
  ++blockCounter;
  frames = frameCount;
  return true;
}

}  // namespace kyxa

#include "geometric/render_states.h"

#include <algorithm>

#include "geometric/geometric_audio_context.h"

namespace kyxa {

void RenderStateAsyncDeleter::run() { context->releaseRenderState(listener, index); }

bool SourceRenderState::writeInput(const AudioBlockIO& block) {
  if (block.hasData()) {
    const std::uint64_t frames = block.frameCount;
    if (!input.resize(frames)) return false;
    float* out = input.data();
    std::fill(out, out + frames, 0.0f);
    for (std::uint64_t c = 0; c < block.channelCount; ++c) {
      const float* in = block.buffer     ? block.buffer->channel(c)
                        : block.channels ? block.channels[c]
                                         : block.interleaved + c;
      const std::uint64_t stride = block.buffer || block.channels ? 1 : block.channelCount;
      for (std::uint64_t f = 0; f < frames; ++f) out[f] += in[f * stride];
    }
  }
  ++writeCount;
  blockLength = block.frameCount;
  return true;
}

}  // namespace kyxa

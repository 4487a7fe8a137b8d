#include <algorithm>

#include "geometric/geometric_audio_context.h"

namespace kyxa {

std::uint32_t GeometricAudioContext::createRenderPair(ListenerRenderState& listener, std::uint32_t mode) {
  const std::uint32_t index = listener.pairs.acquire(this);
  if (index == listener.pairs.kNone) return index;
  RenderPair& pair = *listener.pairs.slot(index);
  pair.slotIndex = index;
  pair.pairSampleRate = settings_.sampleRate;
  pair.previousMode = pair.mode = mode;
  const float convolution = (mode & kModeConvolution) ? 1.0f : 0.0f;
  const float direct = (mode & kModeDirectConvolution) ? 1.0f : 0.0f;
  pair.parametricGain = {1.0f - convolution, 1.0f - convolution, 0.0f};
  pair.convolutionGain = {convolution, convolution, 0.0f};
  pair.directGain = {direct, direct, 0.0f};
  pair.lastUpdate = listener.updateCounter;
  // The reads' buffers at their working size, so that the audio thread does not
  // allocate for a new pair (short of memory, the reads size them themselves).
  const std::uint64_t outputs = listener.layout.channelCount();
  const std::uint64_t frames = std::max<std::uint64_t>(renderBlockSize(), 1);
  pair.mix.resize(std::max(pair.mixChannels, outputs), frames);
  pair.directOutput.resize(outputs, frames);
  return index;
}

void GeometricAudioContext::releaseRenderPair(std::uint32_t index, ListenerRenderState& listener) {
  if (!listener.pairs.isLive(index)) return;
  RenderPair& pair = *listener.pairs.slot(index);
  for (const PairSourceEntry& entry : pair.entries)
    if (entry.state->generation == entry.generation && entry.state->pairReferences) --entry.state->pairReferences;
  const std::int64_t instance = pair.convolutionInstance >= 0 ? pair.convolutionInstance : listener.convolutionInstance;
  if (instance >= 0) {
    for (const std::int64_t filter : {pair.mainFilter, pair.directFilter})
      if (filter >= 0) convolution_.removeFilter(std::uint64_t(instance), std::uint64_t(filter));
  }
  if (pair.convolutionInstance >= 0) convolution_.destroyInstance(std::uint64_t(pair.convolutionInstance));
  if (pair.reverbLink >= 0) listener.reverbClusters.releaseLink(std::uint32_t(pair.reverbLink));
  listener.pairs.release(index);  // its buffers and entries go with it
}

}  // namespace kyxa

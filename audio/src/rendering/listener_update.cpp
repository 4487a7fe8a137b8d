#include "geometric/geometric_audio_context.h"

namespace kyxa {

// The listener's part of a publish: its convolution instance on first use, its
// cluster settings and the update id the pairs are measured against.
void GeometricAudioContext::updateListenerRenderState(ListenerRenderState& listener, std::uint32_t updateId) {
  if (listener.convolutionInstance < 0) {
    const std::uint64_t instance = convolution_.createInstance({settings_.sampleRate, 0.01f, 0.025f});
    if (instance != Convolution::kNone) {
      listener.convolutionInstance = std::int64_t(instance);
      listener.latencyA = convolution_.getLatency(instance);
      listener.latencyB = convolution_.getMaxBlockDuration(instance);
    }
  }
  listener.reverbClusters.clustering = (applied_.flags & kLateReverbClusteringFlag) ? 1 : 0;
  listener.reverbClusters.maxClusters = std::max<std::uint64_t>(maxReverbClusters_, 1);
  listener.updateCounter = updateId;
  if (listener.firstUpdate) listener.outputGain.current = listener.outputGain.target;
  listener.firstUpdate = 0;
}

}  // namespace kyxa

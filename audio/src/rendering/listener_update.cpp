#include <algorithm>

#include "geometric/geometric_audio_context.h"
#include "rendering/jobs/ir_jobs.h"
#include "rendering/jobs/render_snapshot.h"
#include "rendering/sh/sh_rotation_records.h"

namespace kyxa {

// The listener's part of a publish: its convolution instance on first use (its two
// latencies reported to the listener object too), its cluster settings and the
// update id the pairs are measured against.
void GeometricAudioContext::updateListenerRenderState(const RenderListenerRecord& record, ListenerRenderState& listener,
                                                      std::uint32_t updateId) {
  if (listener.convolutionInstance < 0) {
    const std::uint64_t instance = convolution_.createInstance({settings_.sampleRate, 0.01f, 0.025f});
    if (instance != Convolution::kNone) {
      listener.convolutionInstance = std::int64_t(instance);
      listener.latencyA = convolution_.getLatency(instance);
      listener.latencyB = convolution_.getMaxBlockDuration(instance);
      if (record.listener) {
        record.listener->convolutionLatencies[0] = listener.latencyA;
        record.listener->convolutionLatencies[1] = listener.latencyB;
      }
    }
  }
  listener.reverbClusters.clustering = (applied_.flags & kLateReverbClusteringFlag) ? 1 : 0;
  listener.reverbClusters.maxClusters = std::max<std::uint64_t>(maxReverbClusters_, 1);
  listener.updateCounter = updateId;
  if (listener.firstUpdate) listener.outputGain.current = listener.outputGain.target;
  listener.firstUpdate = 0;
}

// The decoder's rows are gains over head directions; the mix holds world directions,
// so each row turns with the head: rotated by the rows of the listener's axes (the
// routine turns by the inverse of the rows it is given).
void GeometricAudioContext::turnListenerDecoder(const RenderListenerRecord& record, ListenerRenderState& listener) {
  SHDataSet& decoder = listener.layoutDecoder;
  if (decoder.count == 0 || decoder.length == 0) return;
  float rotation[3][4];
  listenerRotation(record, 0.0f, rotation);
  float rows[9];
  rotationRows(rotation, rows);
  // Rotated at most at the decoder's own order; the reads use no more of it than the
  // listener's mix holds.
  if (!listener.decodeMatrix.resize(decoder.count * coefficientRecordStride(decoder.order))) return;
  const CoefficientRecords in{decoder.data(), decoder.count, decoder.length, decoder.order};
  CoefficientRecords out{listener.decodeMatrix.data(), 0, 0, 0};
  rotateCoefficients(rows, in, out);
  listener.decodeOrder = out.order;
  listener.decodeFadeRemaining = fadeTimes_.decodeCrossfade;
}

}  // namespace kyxa

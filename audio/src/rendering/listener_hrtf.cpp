// The binaural listener's HRTF filter: the harmonic mix of its parametric routes and
// late reverberation, convolved per harmonic with the HRTF's harmonic impulse
// responses turned to the listener's orientation, gives one row per harmonic and ear.

#include <algorithm>
#include <cstring>

#include "geometric/geometric_audio_context.h"
#include "rendering/jobs/render_snapshot.h"

namespace kyxa {
namespace {

constexpr std::int32_t kBinauralLayout = 3;
constexpr float kFilterCrossfade = 0.02f;

// The listener's HRTF taps of the update, or null when it is not heard through them.
const SHDataSet* tapsOf(const RenderListenerRecord& record, const ListenerRenderState& listener) {
  if (listener.layout.type() != kBinauralLayout || !record.sharedHRTF) return nullptr;
  const SHDataSet& taps = record.sharedHRTF->taps;
  const bool usable =
      taps.length && taps.layout == SHDataSet::kRealSamples && taps.count == listener.layout.channelCount();
  return usable ? &taps : nullptr;
}

std::uint64_t harmonicsOf(std::uint64_t order) { return (order + 1) * (order + 1); }

}  // namespace

bool GeometricAudioContext::prepareHRTFFilter(const RenderListenerRecord& record, ListenerRenderState& listener) {
  const std::int64_t instance = listener.convolutionInstance;
  const SHDataSet* taps = tapsOf(record, listener);
  if (instance < 0) return taps != nullptr;
  if (!taps) {
    if (listener.hrtfFilter >= 0) convolution_.removeFilter(std::uint64_t(instance), std::uint64_t(listener.hrtfFilter));
    listener.hrtfFilter = -1;
    return false;
  }
  const std::uint64_t harmonics = harmonicsOf(std::min(listener.order, taps->order));
  const std::uint64_t ears = listener.layout.channelCount();
  if (listener.hrtfFilter < 0) {
    const std::uint64_t added =
        convolution_.addFilter(std::uint64_t(instance), {harmonics, ears, harmonics * ears, harmonics * ears});
    if (added == Convolution::kNone) return true;  // the next publish tries again
    listener.hrtfFilter = std::int64_t(added);
  }
  Convolution::FilterUpdate update;
  update.sourceLength = taps->length;
  update.crossfadeTime = kFilterCrossfade;
  convolution_.reserveFilter(std::uint64_t(instance), std::uint64_t(listener.hrtfFilter), update);
  return true;
}

void GeometricAudioContext::uploadListenerHRTFs(RenderSnapshot& snapshot) {
  registryLock_.lock();
  MutexUnlockGuard unlock(registryLock_);
  for (const RenderListenerRecord& record : snapshot.listeners) {
    ListenerRenderState* listener = listenerRenderState(record.renderStateIndex);
    const SHDataSet* taps = listener ? tapsOf(record, *listener) : nullptr;
    if (!taps || listener->hrtfFilter < 0) continue;
    float rotation[3][4];
    listenerRotation(record,
                     1.5f * listener->latencyA + pairSynthesis_.pipelineLatency[0] + pairSynthesis_.pipelineLatency[1],
                     rotation);
    // The mix holds world directions: the head's responses turn with the head, the
    // inverse of the turn that brings world directions into the head.
    float turn[3][4];
    transposeRotation(rotation, turn);
    if (!taps->rotate(&turn[0][0], listener->turnedTaps)) continue;
    const std::uint64_t ears = listener->layout.channelCount();
    const std::uint64_t rows = harmonicsOf(std::min(listener->order, taps->order)) * ears;
    SampleBuffer& upload = listener->hrtfUpload;
    if (!upload.resize(rows, taps->length)) continue;
    // Row h * ears + e is harmonic h of ear e, as the set holds them.
    std::memcpy(upload.channel(0), listener->turnedTaps.data(), rows * taps->length * sizeof(float));
    Convolution::FilterUpdate update;
    update.sourceLength = taps->length;
    update.crossfadeTime = kFilterCrossfade;
    convolution_.updateFilter(std::uint64_t(listener->convolutionInstance), std::uint64_t(listener->hrtfFilter), upload,
                              update);
  }
}

}  // namespace kyxa

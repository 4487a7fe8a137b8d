// The block's end: the shared reverb and the early-reflection sum as first-order
// ambisonics, decoded binaurally and mixed into the host's output.
#include <xmmintrin.h>

#include <algorithm>

#include "QuenbyXRAudioObjects.h"
#include "dsp/simd/kernels.h"
#include "dsp/simd/mix_kernels.h"
#include "flat_api/clock.h"
#include "flat_api/flat_context.h"
#include "flat_api/flat_log.h"
#include "flat_api/lock.h"

using namespace KyxHQ;

namespace {

// Splits the late-reverb input into four bands with denormals flushed to zero.
void splitBands(kyxAudioFlatContext* c) {
  const unsigned int modes = _mm_getcsr();
  // Bit 15 flushes denormal results and bit 6 treats denormal inputs as zero. The control word
  // belongs to the calling thread, so it is put back afterwards to leave the host's arithmetic
  // unchanged.
  _mm_setcsr(modes | 0x8040u);
  c->crossoverState.process(c->crossover, c->reverbInput.data(), c->reverbBands.data(),
                            std::uint64_t(c->bufferLength));
  _mm_setcsr(modes);
}

void renderLateReverb(kyxAudioFlatContext* c, float* output) {
  splitBands(c);
  RendererState& r = *c->renderer;
  float times[4], levels[4], weights[16];
  r.currentRoom().computeReverbParameters(r.listenerPosition, times, levels, weights);
  for (float& level : levels) level *= r.sharedReverbWetLevel;
  // The longest of the four band times becomes the tail length in seconds, which reverbBlock turns
  // into samples. The smallest normal float is the floor, so the length stays above zero.
  c->reverbLength = std::max({times[0], times[1], times[2], times[3], 1.1754944e-38f});
  // When configure refuses, output keeps the zeros that reverbBlock wrote, and the block carries
  // reflections alone.
  if (!c->sharedReverb.configure(times, levels, weights, c->wallDecoder, float(c->sampleRate), 0.02f)) return;
  c->sharedReverb.process(c->reverbBands.data(), output, std::uint64_t(c->bufferLength), 0, c->bufferLength);
}

// The internal listener's first-order output (W and three directional channels)
// turned into the decoder's channels, scaled by the wet level.
void renderPropagatedReverb(kyxAudioFlatContext* c, float* output) {
  const std::size_t n = std::size_t(c->bufferLength);
  const kyxAudioBuffer block{std::uint64_t(c->listenerChannels), n, c->propagationBlock.data(), nullptr};
  std::fill_n(c->propagationBlock.data(), std::size_t(c->listenerChannels) * n, 0.0f);  // a read adds into it
  // A failed read is logged but does not stop the block; whatever the zeroed buffer holds by then
  // is converted.
  if (kyxa::kyxAudio_ListenerRead(c->listener, &block) != 0)
    kyxa::logFlatError("kyxAudio_ProcessSharedReverbAmbi", "An error occured while processing propagation reverb");
  // k is 1 / sqrt(3) and scales the three directional channels, while W takes the wet level alone.
  const float w = c->renderer->sharedReverbWetLevel, k = 0.57735026f;
  const float* in = c->propagationBlock.data();
  for (std::size_t f = 0; f < n; ++f) {
    const float* frame = in + 4 * f;
    output[f] = w * frame[0];
    // Input is interleaved with four values per frame, output is four consecutive runs of n
    // samples. Directional inputs 3, 1 and 2 fill outputs 1, 2 and 3, the first and last with the
    // sign reversed.
    output[n + f] = -w * k * frame[3];
    output[2 * n + f] = w * k * frame[1];
    output[3 * n + f] = -w * k * frame[2];
  }
}

// Renders one block of four planar channels; both callers hold the context lock. In the status,
// bit 2 means the block was rendered and bit 1 that the sound has ended: 2 while it runs, 3 on the
// block where the tail expires, 1 for silence. Each call consumes a block from the send ring and
// advances the frame counter, so only one of the exports should run per audio block.
std::int32_t reverbBlock(kyxAudioFlatContext* c, std::uint32_t* status, float* output) {
  const bool timed = c->on(kSwitchCounters);
  const std::int64_t start = timed ? kyxa::readPerformanceCounter() : 0;
  const std::size_t n = std::size_t(c->bufferLength);
  std::fill(c->reverbInput.data(), c->reverbInput.data() + n, 0.0f);
  // Sampled before the read below, so the test sees what was queued for this block.
  const bool ringHeld = c->reverbSendRing.fill > 0;
  c->reverbSendRing.readAndClear(c->reverbInput.data(), c->bufferLength);
  const bool active = c->propagationWritten || (ringHeld && c->on(kSwitchReverb));
  c->propagationWritten = active;
  const bool propagation = c->propagationActive();
  if (c->reflectionRing.fill > 0 || active || c->reverbTail > 0 || propagation) {
    *status = 2;
    if (propagation) {
      renderPropagatedReverb(c, output);
    } else {
      std::fill(output, output + 4 * n, 0.0f);
      if (c->on(kSwitchReverb)) renderLateReverb(c, output);
    }
    // Reflections are added after the reverb because both branches above overwrite output and
    // would erase them.
    c->reflectionRing.readAndClear(output, c->bufferLength);
    if (!active) {
      c->reverbTail -= c->bufferLength;
      // The tail counts samples and runs down only on blocks without new input. A tail of 72000
      // samples with blocks of 1024 drops below zero on the 71st such block. Reflections still in
      // the ring postpone the end mark.
      if (c->reverbTail <= 0 && c->reflectionRing.fill == 0) {
        c->reverbTail = -1;
        *status |= 1;
      }
    } else if (c->on(kSwitchReverb)) {
      // Every active block rearms the full tail, so the countdown starts with the first block that
      // brings no input. At 48000 Hz and 1.5 s that is 72000 samples.
      c->reverbTail = std::int32_t(float(c->sampleRate) * c->reverbLength);
    }
  } else {
    std::fill(output, output + 4 * n, 0.0f);
    *status = 1;
  }
  // Per-block marks are cleared last, ready for the voices of the next block.
  c->propagationWritten = false;
  std::fill(c->voiceDone.begin(), c->voiceDone.end(), 0u);
  ++c->frameCounter;
  if (timed) {
    c->counters[KYX_AUDIO_FLAT_COUNTER_REVERB].ticks += kyxa::readPerformanceCounter() - start;
    ++c->counters[KYX_AUDIO_FLAT_COUNTER_REVERB].count;
  }
  return 0;
}

// The output form of a mix-in: two planar blocks, or one interleaved.
struct MixTarget {
  // A non-null interleaved pointer selects that form, and left and right are then not read.
  float* left;
  float* right;
  float* interleaved;
};

std::int32_t mixIn(kyxAudioFlatContext* c, const float* bed, std::uint32_t* status, const MixTarget& target) {
  std::uint32_t reverbStatus = 0;
  if (const std::int32_t failed = reverbBlock(c, &reverbStatus, c->ambiBlock.data())) return failed;
  bool activity = true;
  if (!bed && !(reverbStatus & 2)) {
    if (!c->decoderActive) {
      *status = 1;
      return 0;
    }
    // The input has stopped but the decoder was running, so one more block is decoded to let its
    // filters ring out. Its status becomes 3, and the next silent block takes the early return
    // above.
    activity = false;
  }
  *status = 2;
  const std::size_t n = std::size_t(c->bufferLength);
  if (bed) kyxa::simd::add(c->ambiBlock.data(), bed, 4 * n);
  RendererState& r = *c->renderer;
  // Spaces out orientation updates. At 48000 Hz, a period of 0.05 s and blocks of 1024, 2400 /
  // 1024 gives 2, so the rotation is refreshed every second block. The floor of 1 prevents a
  // modulo by zero when the period is shorter than a block.
  const std::int32_t pacing = std::max(1, std::int32_t(float(c->sampleRate) * c->updatePeriod) / c->bufferLength);
  // The first decoded block sets the orientation whatever the counter says, so the decoder does
  // not run without one.
  if (!c->decoderSetUp || c->frameCounter % pacing == 0) {
    c->decoder->setOrientation(r.listenerRotation, r.hrtfManager.current());
    c->decoderSetUp = true;
  }
  c->decoder->process(c->ambiBlock.data(), n, true, c->decodedLeft.data(), c->decodedRight.data(), c->bufferLength);
  if (c->decoderActive && !activity) *status |= 1;
  c->decoderActive = activity;
  if (target.interleaved) {
    // interleaveAdd2 takes no gain, so the 0.4 is applied to the decoded blocks beforehand; the
    // planar path applies the same gain while adding.
    kyxa::simd::scale(c->decodedLeft.data(), 0.4f, n);
    kyxa::simd::scale(c->decodedRight.data(), 0.4f, n);
    kyxa::simd::interleaveAdd2(c->decodedLeft.data(), c->decodedRight.data(), target.interleaved, n);
  } else {
    kyxa::simd::addScaled(c->decodedLeft.data(), target.left, n, 0.4f);
    kyxa::simd::addScaled(c->decodedRight.data(), target.right, n, 0.4f);
  }
  return 0;
}

std::int32_t mixInExport(const char* name, kyxAudioFlatContext* c, const float* bed, std::uint32_t* status,
                         const MixTarget& target) {
  if (!c || (!target.interleaved && (!target.left || !target.right))) return invalidParameter(name);
  kyxa::FlatLockGuard guard(c->lock);
  if (!c->decoder) return notInitialised(name);
  // Timing starts once the lock is held, so waiting for another thread does not count as load. The
  // early returns above come before it, which keeps begin and end paired.
  c->profiler->beginTiming();
  std::uint32_t bits = 0;
  const std::int32_t result = mixIn(c, bed, &bits, target);
  c->profiler->endTiming();
  // mixIn writes to a local status, which lets callers of the mix-in exports pass null here; the
  // ambisonic export requires the pointer.
  if (status) *status = bits;
  return result;
}

}  // namespace

extern "C" {

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ProcessSharedReverbAmbi(kyxAudioFlatContext* context, uint32_t* status,
                                                                float* ambisonic) {
  constexpr const char* kName = "kyxAudio_ProcessSharedReverbAmbi";
  if (!context || !status || !ambisonic) return invalidParameter(kName);
  kyxa::FlatLockGuard guard(context->lock);
  if (!context->decoder) return notInitialised(kName);
  return reverbBlock(context, status, ambisonic);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_MixInSharedReverbLR(kyxAudioFlatContext* context, uint32_t* status,
                                                            float* left, float* right) {
  return mixInExport("kyxAudio_MixInSharedReverbLR", context, nullptr, status, {left, right, nullptr});
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_MixInSharedReverbInterleaved(kyxAudioFlatContext* context, uint32_t* status,
                                                                     float* output) {
  if (!output) return invalidParameter("kyxAudio_MixInSharedReverbInterleaved");
  return mixInExport("kyxAudio_MixInSharedReverbInterleaved", context, nullptr, status, {nullptr, nullptr, output});
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_MixInSharedReverbAndAmbiLR(kyxAudioFlatContext* context,
                                                                   const float* ambisonic, uint32_t* status,
                                                                   float* left, float* right) {
  // A null bed is accepted and makes this behave like the plain reverb mix-in. A given bed needs
  // four planar channels of one block each, in the layout reverbBlock writes.
  return mixInExport("kyxAudio_MixInSharedReverbAndAmbiLR", context, ambisonic, status, {left, right, nullptr});
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_MixInSharedReverbAndInterleavedAmbi(kyxAudioFlatContext* context,
                                                                            const float* ambisonic, uint32_t* status,
                                                                            float* output) {
  if (!output) return invalidParameter("kyxAudio_MixInSharedReverbAndInterleavedAmbi");
  return mixInExport("kyxAudio_MixInSharedReverbAndInterleavedAmbi", context, ambisonic, status,
                     {nullptr, nullptr, output});
}

}  // extern "C"

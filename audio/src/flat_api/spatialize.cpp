// The per-voice real-time road: one block of one voice into two ears, its sends into
// the reflection and reverb rings, and its hand-over to the geometric engine.
#include <algorithm>
#include <cmath>

#include "QuenbyXRAudioObjects.h"
#include "dsp/simd/mix_kernels.h"
#include "flat_api/clock.h"
#include "flat_api/direct_response.h"
#include "flat_api/flat_log.h"
#include "flat_api/lock.h"
#include "flat_api/spatialize.h"
#include "flat_api/voice_access.h"

using namespace KyxHQ;

namespace {

constexpr const char* kInternalName = "kyxAudioSpatializeMonoSourceInternal";
constexpr std::int32_t kMaxBands = 32;
// Room for 81 values in each of 32 bands, which is order 8, as (8 + 1) squared is 81.
// propagateVoice puts this array on the stack.
constexpr std::int32_t kMaxShValues = kMaxBands * 81;

// One bit per voice in 32-bit words: voice 37 is bit 5 of word 1.
bool voiceDoneBit(const kyxAudioFlatContext* c, std::int32_t v) {
  return (c->voiceDone[std::size_t(v) / 32] >> (v % 32)) & 1u;
}

// True before the first voice of a frame, which is how spatializeVoice finds the moment for the
// frame's scene update.
bool noVoiceDone(const kyxAudioFlatContext* c) {
  return std::all_of(c->voiceDone.begin(), c->voiceDone.end(), [](std::uint32_t w) { return w == 0; });
}

void clearOutputs(kyxAudioFlatContext* c, float* left, float* right) {
  std::fill(left, left + c->bufferLength, 0.0f);
  std::fill(right, right + c->bufferLength, 0.0f);
}

// Copies the host's parameters of voice v into its renderer state for this block.
void prepareVoiceState(kyxAudioFlatContext* c, std::int32_t v, bool propagation) {
  const VoiceParameters& p = c->voices[std::size_t(v)];
  VoiceRenderer& voice = *c->voiceRenderers[std::size_t(v)];
  VoiceState& s = voice.state;
  s.setAbsoluteDelays((p.flags & kVoiceAbsoluteDelays) != 0);
  s.directOff = (p.flags & kVoiceDirectOff) != 0;
  // Box reflections and propagation exclude each other: with propagation on, the voice's signal
  // goes to its geometric source instead.
  s.setBoxReflections(c->on(kSwitchReflections) && !(p.flags & kVoiceNoReflections) && !propagation);

  kyxAudioSource2_* source = c->internalSources[std::size_t(v)];
  // Starts from a clean directivity each block, so a pattern the host has switched off leaves
  // nothing behind.
  kyxa::kyxAudio_SourceDirectivityReset(source);
  const std::int32_t n = c->bands->count();
  // Patterns above 1 rise evenly over the bands: with 4 bands and intensity 1 they get 0, 0.25,
  // 0.5 and 0.75. A single band would divide by zero.
  if (p.directivityPattern > 1 && n > 1)
    for (std::int32_t b = 0; b < n; ++b)
      kyxa::kyxAudio_SourceSetDirectivity(source, c->bands->centre(b),
                                          0.75f / float(n - 1) * float(b) * p.directivityIntensity);
  s.directivityOn = (p.flags & kVoiceDirectivity) && p.directivityPattern == 1;
  s.directivityIntensity = p.directivityIntensity;

  s.hrtfOff = (p.flags & kVoiceAmbisonicDirect) || c->renderer->renderMode == KYX_AUDIO_FLAT_RENDER_AMBISONIC;
  // Before the first render there is no earlier mode, so both are made equal and no change shows
  // between them.
  if (!s.rendered) s.hrtfOffBefore = s.hrtfOff;
  s.rangeNear = p.rangeMin;
  s.rangeFar = p.rangeMax;
  s.modeGain = p.attenuationGain;
  s.radius = p.radius;
  s.attenuationMode = p.attenuationMode;
  // An empty or reversed range gives 0 instead of a division by zero.
  s.rangeScale = p.rangeMax > p.rangeMin ? 1 / (p.rangeMax - p.rangeMin) : 0.0f;
  s.hrtfIntensity = p.hrtfIntensity;
  s.reflectionsSend = p.reflectionsSend;
  s.reverbSend = p.reverbSend;
  s.nearFieldDistance = p.nearFieldDistance;

  // The short fade wins if both flags are set. The cap keeps a fade within one block: 256 samples
  // become 128 with a block of 128.
  const std::int32_t fade = p.flags & kVoiceShortFade ? 64 : p.flags & kVoiceLongFade ? 1024 : 256;
  voice.convolver.fadeLength = std::min(fade, c->bufferLength);
  // z changes sign for the position and the forward vector alike, which keeps them in one frame;
  // kyxAudio_UpdateRoomModelAsync flips it the same way.
  const float position[3] = {p.position[0], p.position[1], -p.position[2]};
  s.setPosition(position);
  float forward[3] = {p.forward[0], p.forward[1], -p.forward[2]};
  kyxa::simd::normalize(forward);
  std::copy(forward, forward + 3, s.forward);
}

// The geometric engine's view of voice v for this block: its reverb level, its
// occlusion and, with diffraction tracking, its apparent position.
std::int32_t propagateVoice(kyxAudioFlatContext* c, std::int32_t v) {
  VoiceState& s = c->voiceRenderers[std::size_t(v)]->state;
  const VoiceParameters& p = c->voices[std::size_t(v)];
  kyxAudioSource2_* source = c->internalSources[std::size_t(v)];
  std::int32_t last = 0;
  std::uint32_t flags = 0;
  kyxa::kyxAudio_SourceGetFlags(source, &flags);
  // Tail blocks and finished voices clear this flag, so a voice that sounds again has to switch
  // its source back on.
  if (!(flags & 1u)) last = kyxa::kyxAudio_SourceSetFlag(source, 1, 1);
  const std::int32_t bands = std::clamp(c->bandCount, 1, kMaxBands);
  // Cuts the order so that bands times shCount fits the array: order 3 asks for 16 values per
  // band, while 32 bands allow at most 81.
  const std::int32_t shCount = std::min((c->irOrder + 1) * (c->irOrder + 1), kMaxShValues / bands);
  float gains[kMaxBands];
  float sh[kMaxShValues];
  float d = 0;
  const std::int32_t read = readDirectResponse(source, c->listener, gains, bands, sh, shCount, &d);
  // Leaves before the voice's state is touched, so a failed read keeps the occlusion of the block
  // before.
  if (read != 0) return read;
  // Distance gain, 1 at d = 0 and about 0.316 at d = 3. The floor keeps the division below finite
  // for huge distances.
  const float g = std::max(std::sqrt(1 / (d * d + 1)), 0.000001f);
  last = kyxa::kyxAudio_SourceSetPropertyf(source, 12, s.attenuation() * s.modeGain * p.reverbSend / g);
  if (c->on(kSwitchDiffraction) && bands >= 4 && shCount >= 4) {
    // The direction comes from the response and not from the voice's own position. At least 4
    // bands of 4 values guarantee the 16 entries read here; only the ratio of the sums counts, as
    // the vector is normalized.
    auto sum = [&](int first) { return sh[first] + sh[first + 1] + sh[first + 2] + sh[first + 3]; };
    float direction[3] = {sum(12), sum(4), -sum(8)};
    kyxa::simd::normalize(direction);
    float listenerDistance = 0;
    kyxa::kyxAudio_ListenerGetPropertyf(c->listener, 2, &listenerDistance);
    const float* l = c->renderer->listenerPosition;
    // The voice is moved along that direction from the listener: a listenerDistance of 1 and a d
    // of 3 place it 4 units away.
    const float reach = listenerDistance + d;
    const float apparent[3] = {l[0] + direction[0] * reach, l[1] + direction[1] * reach, l[2] + direction[2] * reach};
    s.setPosition(apparent);
  }
  s.occlusionFilterOn = true;
  float gains4[4];
  // With fewer than 4 bands the last one repeats: 2 bands give gains 0, 1, 1, 1.
  for (int b = 0; b < 4; ++b) gains4[b] = gains[std::min(b, bands - 1)];
  s.setOcclusion(gains4, g);
  return last;
}

// The mono late-reverb send of voice v at its direct-path delay less 20 ms. When
// that delay moved since the last block, the block goes in twice over the fade:
// at the old delay fading out and at the new one fading in.
void sendReverb(kyxAudioFlatContext* c, std::int32_t v, const float* x) {
  VoiceRenderer& voice = *c->voiceRenderers[std::size_t(v)];
  const VoiceState& s = voice.state;
  const float gain = s.attenuation() * s.modeGain * s.reverbSend * s.reverbLevel * 0.1778f;
  const std::int32_t early = std::int32_t(std::lround(0.02 * c->sampleRate));
  // At 48000 Hz early is 960 samples: a direct delay of 1500 gives 540, one of 500 gives 0.
  const std::int32_t delay = std::max(0, (s.tapCount > 0 ? s.taps[0].delay : 0) - early);
  // A negative stored delay means that nothing was sent yet; the first block then takes its own
  // delay as the old one and needs no crossfade.
  const std::int32_t before = voice.reverbDelay < 0 ? delay : voice.reverbDelay;
  // The ring must hold the block at the later of both delays. Otherwise the block sends nothing
  // and the stored gain and delay stay as they were.
  if (c->reverbSendRing.length < std::max(delay, before) + c->bufferLength) return;
  const std::int32_t fade = std::clamp(voice.convolver.fadeLength, 0, c->bufferLength);
  const float start[1] = {voice.reverbGain}, end[1] = {gain}, silent[1] = {0};
  if (fade > 0 && before != delay) {
    c->reverbSendRing.writeRamped(x, before, start, silent, fade);
    c->reverbSendRing.writeRamped(x, delay, silent, end, fade);
  } else if (fade > 0) {
    c->reverbSendRing.writeRamped(x, delay, start, end, fade);
  }
  // The rest of the block at the steady gain: with a fade of 256 in a block of 1024, samples 256
  // to 1023 go in from delay + 256.
  c->reverbSendRing.writeRamped(x + fade, delay + fade, end, end, c->bufferLength - fade);
  // Where the next block's ramp starts, so that the send has no step between blocks.
  voice.reverbGain = gain;
  voice.reverbDelay = delay;
}

}  // namespace

namespace KyxHQ {

// Renders one block of voice v; the caller holds the context's lock and has checked v. The host's
// parameters are copied first, then the scene update runs if this voice opens a frame, then
// propagation adjusts the state, and only then is the voice rendered and sent on. A null input
// plays out the voice's tail on silence.
std::int32_t spatializeVoice(kyxAudioFlatContext* c, std::int32_t v, std::uint32_t* status, float* left, float* right,
                             const float* input) {
  const bool tail = input == nullptr;
  const float* x = tail ? c->silence.data() : input;
  VoiceParameters& p = c->voices[std::size_t(v)];
  VoiceRenderer& voice = *c->voiceRenderers[std::size_t(v)];
  VoiceState& s = voice.state;
  kyxAudioSource2_* source = c->internalSources[std::size_t(v)];
  if (std::size_t(v) + 1 < c->voiceRenderers.size()) c->voiceRenderers[std::size_t(v) + 1]->prefetch();
  // Value 2 reports a rendered block and 1 the end of the tail; the last tail block reports both,
  // 3.
  std::uint32_t bits = 0;
  // Nothing is left to ring out: the voice returns silence without rendering, and neither opens a
  // frame nor counts as done in it.
  if (tail && p.tailSamples <= 0) {
    clearOutputs(c, left, right);
    *status = 1;
    return kyxa::kyxAudio_SourceSetFlag(source, 1, 0);
  }
  RendererState& r = *c->renderer;
  // With reverb on, at most 6 bounces are kept: a bounceCount of 10 gives 6, and 10 without
  // reverb.
  r.maxReflections = !c->on(kSwitchReflections) ? 0
                     : c->on(kSwitchReverb)     ? std::min(c->bounceCount, 6)
                                                : c->bounceCount;
  r.reflectionJitter = c->on(kSwitchJitter);
  bits |= 2;
  const bool propagation = c->propagationActive();
  prepareVoiceState(c, v, propagation);

  // No call marks the start of a frame, so a voice that comes round again does: after voices 0, 1
  // and 2, a second 0 clears the bits and counts a new frame.
  if (voiceDoneBit(c, v)) {
    c->propagationWritten = false;
    std::fill(c->voiceDone.begin(), c->voiceDone.end(), 0u);
    ++c->frameCounter;
  }
  std::int32_t last = 0;
  bool propagate = propagation;
  if (c->geometryCount != 0 && noVoiceDone(c)) {
    if (propagation) {
      // Takes the context's lock again on this thread, so that lock has to be re-entrant. It runs
      // before propagateVoice, which reads the engine's response.
      last = kyxAudio_UpdateRoomModelAsync(c, 0, 0);
    } else {
      if (kyxa::kyxAudio_ContextSetFlag(c->internalContext, 2, 0) != 0)
        kyxa::logFlatError(kInternalName, "An error occured while updating propagation system");
      updateRoomNonRealtime(c, c->bufferDuration);
      propagate = false;
    }
  }
  // With propagation on, a voice exactly at the listener takes neither branch and keeps its last
  // occlusion state.
  if (propagate && s.distance > 0) {
    const std::int32_t result = propagateVoice(c, v);
    if (result != 0) last = result;
  } else if (!propagate) {
    s.occlusionFilterOn = false;
  }

  // Spreads the costly updates over frames: 48000 Hz, a period of 0.1 s and blocks of 1024 give 4,
  // so voices 0, 4 and 8 share one frame and 1, 5 and 9 the next. The minimum of 1 avoids a modulo
  // by zero.
  const std::int32_t pacing = std::max(1, std::int32_t(float(c->sampleRate) * c->updatePeriod) / c->bufferLength);
  const bool update = c->frameCounter % pacing == v % pacing;
  if (s.directOff) {
    clearOutputs(c, left, right);
  } else if (s.positionSet) {
    // Read before render(), so that a voice's first block gets its filters even when it is not its
    // turn.
    const bool handOver = update || !s.rendered;
    s.render(x, c->reflectionRing, update, voice.convolver.fadeLength);
    if (handOver && s.hrtfRendered)
      voice.convolver.setFilters(s.leftResponse(), s.earDelay[0], s.rightResponse(), s.earDelay[1], VoiceState::kTaps);
    voice.convolver.transition = s.hrtfModeChanged;
    if (s.directAsTap)
      clearOutputs(c, left, right);
    else
      voice.convolver.process(x, std::uint64_t(c->bufferLength), 1, left, right, c->bufferLength);
  } else {
    // Without a position the input goes to both ears unchanged.
    std::copy(x, x + c->bufferLength, left);
    std::copy(x, x + c->bufferLength, right);
  }
  if (!(p.flags & kVoiceNoReflections) && !propagation) sendReverb(c, v, x);

  if (tail) {
    p.tailSamples -= c->bufferLength;
    // propagateVoice may have switched the source on earlier in this same block, so each tail
    // block switches it off again.
    kyxa::kyxAudio_SourceSetFlag(source, 1, 0);
    // A tail of 2500 samples in blocks of 1024 goes to 1476, 452 and then below zero: the third
    // block is the last, and the next null input returns early.
    if (p.tailSamples <= 0) {
      p.tailSamples = -1;
      bits |= 1;
    }
  } else {
    // Each block with input renews the tail; the longer filter counts, so a pending one can ring
    // out too.
    p.tailSamples = std::max(voice.convolver.currentLength, voice.convolver.pendingLength);
  }
  if (propagation && !(p.flags & kVoiceNoReflections) && (c->on(kSwitchReverb) || c->on(kSwitchReflections)) &&
      !tail) {
    // The engine gets the dry input, not the rendered ears. The cast is needed as the buffer
    // structure takes a non-const pointer, here to the host's own block.
    const kyxAudioBuffer block{1, std::uint64_t(c->bufferLength), const_cast<float*>(x), nullptr};
    const std::int32_t written = kyxa::kyxAudio_SourceWrite(source, &block);
    if (written != 0) last = written;
    c->propagationWritten = true;
  }
  // Set last, as the test at the start of the next call for this voice relies on it.
  c->voiceDone[std::size_t(v) / 32] |= 1u << (v % 32);
  *status = bits;
  return last;
}

}  // namespace KyxHQ

extern "C" {

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SpatializeMonoSourceLR(kyxAudioFlatContext* context, int32_t sound,
                                                               uint32_t* status, float* left, float* right,
                                                               const float* input) {
  constexpr const char* kName = "kyxAudio_SpatializeMonoSourceLR";
  if (!context || !left || !right) return invalidParameter(kName);
  kyxa::FlatLockGuard guard(context->lock);
  if (!context->initialised) return notInitialised(kName);
  if (sound < 0 || sound >= context->voiceCount) {
    kyxa::logFlatError(kName, "Sound index out of range");
    return kFlatInvalid;
  }
  ProfilerLink& profiler = *context->profiler;
  profiler.beginTiming();
  // Read once, so that the start and the end of the measurement agree on whether it is taken.
  const bool timed = context->on(kSwitchCounters);
  const std::int64_t start = timed ? kyxa::readPerformanceCounter() : 0;
  std::uint32_t bits = 0;
  const std::int32_t result = spatializeVoice(context, sound, &bits, left, right, input);
  if (timed) {
    context->counters[KYX_AUDIO_FLAT_COUNTER_SPATIALIZE].ticks += kyxa::readPerformanceCounter() - start;
    ++context->counters[KYX_AUDIO_FLAT_COUNTER_SPATIALIZE].count;
  }
  if (status) *status = bits;
  profiler.endTiming();
  // Serviced after the timing has ended, so that its own work is not counted in the voice's time.
  profiler.service(context->on(kSwitchReflections), context->on(kSwitchReverb), context->renderer->currentRoom());
  return result;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SpatializeMonoSourceInterleaved(kyxAudioFlatContext* context, int32_t sound,
                                                                        uint32_t* status, float* output,
                                                                        const float* input) {
  constexpr const char* kName = "kyxAudio_SpatializeMonoSourceInterleaved";
  if (!context || !output) return invalidParameter(kName);
  kyxa::FlatLockGuard guard(context->lock);
  if (!context->initialised) return notInitialised(kName);
  if (context->sampleRate < 16000 || context->sampleRate > 48000) {
    kyxa::logFlatError(kName, "Bad Context, SampleRate=%d", context->sampleRate);
    return kFlatNotInitialised;
  }
  if (sound < 0 || sound >= context->voiceCount) {
    kyxa::logFlatError(kName, "Sound index out of range");
    return kFlatInvalid;
  }
  // The voice goes into the scratch buffers first, so output is written only after input has been
  // read. The lock is entered a second time here.
  const std::int32_t result = kyxAudio_SpatializeMonoSourceLR(context, sound, status, context->leftScratch.data(),
                                                              context->rightScratch.data(), input);
  if (result != 0) {
    // An error from the voice silences the whole block, both channels; the checks above return
    // with output untouched.
    std::fill(output, output + 2 * std::size_t(context->bufferLength), 0.0f);
    return result;
  }
  kyxa::simd::interleave2(context->leftScratch.data(), context->rightScratch.data(), output,
                          std::uint64_t(context->bufferLength));
  return 0;
}

}  // extern "C"

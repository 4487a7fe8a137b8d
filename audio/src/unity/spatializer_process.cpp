// One block of the spatializer effect: voice assignment, the fallback panner and the
// hand-over to the shared context.
#include <algorithm>
#include <cmath>

#include "flat_api/flat_context.h"
#include "unity/spatializer_instance.h"

namespace QuenbyXRAudio {

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A negative channel count would convert to a huge size_t, so it is clamped to 0 and the fill then
// writes nothing.
void clearOutput(float* output, unsigned int frames, int channels) {
  std::fill(output, output + std::size_t(frames) * std::size_t(std::max(channels, 0)), 0.0f);
}

// The matrices of the block: the spatializer data's, else the ambisonic data's.
struct Geometry {
  // Both pointers lead into the host's state for the current call, 16 floats each, so a Geometry
  // must not outlive the block.
  const float* listener;
  const float* source;
  float spatialBlend;
};

// Ambisonic data wins when both kinds are present. With neither, the second return would
// dereference null, so spatializerProcess turns such states away first.
Geometry geometryOf(const UnityAudioEffectState* state) {
  if (state->ambisonicdata)
    return {state->ambisonicdata->listenermatrix, state->ambisonicdata->sourcematrix, state->ambisonicdata->spatialblend};
  return {state->spatializerdata->listenermatrix, state->spatializerdata->sourcematrix,
          state->spatializerdata->spatialblend};
}

// Takes a free voice slot, or steals the oldest one silent for more than a block.
void assignVoice(Instance& instance, std::uint64_t now) {
  // A stamp of 0 marks a free slot; otherwise it holds the DSP tick of the slot's last sounding
  // block. The mutex is recursive because spatializerProcess already holds it when it calls this.
  PluginState& p = plugin();
  std::lock_guard<std::recursive_mutex> guard(p.mutex);
  std::int32_t slot = -1;
  for (std::size_t v = 0; v < p.voiceStamps.size() && slot < 0; ++v)
    if (p.voiceStamps[v] == 0) slot = std::int32_t(v);
  if (slot < 0 && !p.voiceStamps.empty()) {
    const auto oldest = std::min_element(p.voiceStamps.begin(), p.voiceStamps.end());
    const std::uint64_t block = std::uint64_t(std::max(p.configuration.bufferLength, 0));
    // With 512-sample blocks and now at 10240 the limit is 9728: a slot stamped 9600 can be
    // stolen, one stamped 9728 cannot.
    if (*oldest < now - block) {
      const std::int32_t candidate = std::int32_t(oldest - p.voiceStamps.begin());
      // The slot changes hands only if its present owner is found and gives it up first; otherwise
      // two instances would drive the same voice.
      for (Instance* other : p.instances)
        if (other != &instance && other->voice == candidate) {
          releaseVoice(*other);
          slot = candidate;
          break;
        }
    }
  }
  if (instance.stream) kyxAudio_ResetAmbisonicStream(instance.stream);
  if (slot < 0) return;  // no slot: looks again on its next sounding block
  instance.voice = slot;
  p.voiceStamps[std::size_t(slot)] = now;
  // fetch_add returns the count before the addition, so 1 is added again to report a figure that
  // includes this voice.
  const std::int32_t active = p.activeVoices.fetch_add(1) + 1;
  if (kyxAudioFlatContext* c = p.context) c->profiler->setVoiceCount(active);
  instance.needsVoice = false;
}

// A plain panner for blocks the shared context cannot render.
void pan(Instance& instance, const Geometry& g, float* output, unsigned int frames, int outputChannels) {
  const float* L = g.listener;
  const float* m = g.source;
  const float x = L[0] * m[12] + L[4] * m[13] - L[8] * m[14] + L[12];
  const float y = L[1] * m[12] + L[5] * m[13] - L[9] * m[14] + L[13];
  const float z = L[2] * m[12] + L[6] * m[13] - L[10] * m[14] + L[14];
  // The floor keeps the division below finite when the source sits exactly at the listener.
  const float d = std::max(std::sqrt(x * x + y * y + z * z), 0.001f);
  const float pan = x / d * g.spatialBlend;
  // Each gain falls only as the source moves to the other side: pan 0 gives {2, 2}, pan 0.5 gives
  // {1, 2} and pan -1 gives {2, 0}. A spatial blend of 0 therefore leaves both ears equal.
  const float target[2] = {2 * (1 - (std::fabs(pan) + pan) / 2), 2 * (1 - (std::fabs(pan) - pan) / 2)};
  const std::size_t stride = std::size_t(outputChannels);
  for (int e = 0; e < std::min(outputChannels, 2); ++e) {
    // The gain ramps from the previous block's value and reaches the target on the last sample,
    // which avoids a jump at block borders. Zero frames must not divide.
    const float step = frames ? (target[e] - instance.panGain[e]) / float(frames) : 0.0f;
    for (unsigned int i = 0; i < frames; ++i)
      output[i * stride + std::size_t(e)] = (instance.panGain[e] + step * float(i + 1)) * instance.mono[i];
  }
  instance.panGain[0] = target[0];
  instance.panGain[1] = target[1];
}

// The caller guarantees a stream, four input channels and at least two output channels. Only the
// first two outputs are written, so the caller clears wider layouts beforehand.
void renderAmbisonic(Instance& instance, const float* input, float* output, unsigned int frames,
                     int outputChannels, const float source[3][3], const float listener[3][3]) {
  kyxAudioFlatContext* context = plugin().context;
  kyxAudio_SetAmbisonicOrientation(instance.stream, source[1][0], source[1][1], source[1][2], source[2][0],
                                   source[2][1], source[2][2]);
  kyxAudio_SetListenerVectors(context, listener[0][0], listener[0][1], listener[0][2], listener[1][0], listener[1][1],
                              listener[1][2], listener[2][0], listener[2][1], listener[2][2]);
  kyxAudio_SetAmbisonicRenderMode(instance.stream, -1);
  // A return of 0 means success. The status parameter then reads 1, and 3 after a failure.
  if (kyxAudio_ProcessAmbisonicStreamInterleaved(context, instance.stream, input, instance.stereo.data(),
                                                 int32_t(frames)) == 0) {
    const std::size_t stride = std::size_t(outputChannels);
    for (unsigned int i = 0; i < frames; ++i) {
      output[i * stride] = instance.stereo[2 * i];
      output[i * stride + 1] = instance.stereo[2 * i + 1];
    }
    instance.params[kAmbisonicStatus] = 1;
  } else {
    instance.params[kAmbisonicStatus] = 3;
  }
}

void configureVoice(Instance& instance, std::int32_t v, const float source[3][3], const float listener[3][3]) {
  PluginState& p = plugin();
  kyxAudioFlatContext* c = p.context;
  const float* params = instance.params;
  kyxAudio_SetListenerVectors(c, listener[0][0], listener[0][1], listener[0][2], listener[1][0], listener[1][1],
                              listener[1][2], listener[2][0], listener[2][1], listener[2][2]);
  // The flag stays off only when reflections are present and the parameter does not disable them.
  kyxAudio_SetAudioSourceFlags(c, v, p.reflectionPresent && params[kDisableReflections] == 0 ? 0u : 0x100u);
  kyxAudio_SetAudioSourceAttenuationMode(c, v, params[kUseInverseSquare] != 0 ? 2u : 1u, 1.0f);
  // Starts at 1 so that the divisions stay neutral if the call leaves it unwritten. Distances are
  // divided by the scale: with 0.5, a range of 10 becomes 20.
  float s = 1;
  kyxAudio_GetUnitScale(c, &s);
  kyxAudio_SetAudioSourceRange(c, v, params[kNear] / s, params[kFar] / s);
  kyxAudio_SetAudioSourceRadius(c, v, params[kRadius] / s);
  kyxAudio_SetAudioHrtfIntensity(c, v, params[kHrtfIntensity]);
  // exp(x * 0.115129255) equals 10^(x / 20), so a send of 0 becomes a factor of 1 and -20 becomes
  // 0.1.
  kyxAudio_SetAudioReflectionsSendLevel(c, v, std::exp(params[kReflectionsSend] * 0.115129255f));
  kyxAudio_SetAudioReverbSendLevel(c, v, std::exp(params[kReverbSend] * 0.115129255f));
  kyxAudio_SetAudioSourceVectors(c, v, source[0][0], source[0][1], source[0][2], source[1][0], source[1][1],
                                 source[1][2], source[2][0], source[2][1], source[2][2]);
  kyxAudio_SetSourceDirectivityEnabled(c, v, params[kDirectivityEnabled] != 0);
  kyxAudio_SetSourceDirectivityIntensity(c, v, params[kDirectivityIntensity]);
  kyxAudio_SetAmbiDirectEnabled(c, v, params[kAmbisonicDirect] != 0);
  kyxAudio_SetSourceOcclusionStrength(c, v, params[kOcclusionStrength]);
  // The cast truncates, so 0.5 counts as off here, while the other switches take any non-zero
  // value as on.
  kyxAudio_SetSourceDirectEnabled(c, v, int(params[kDirectEnabled]) != 0);
}

}  // namespace

int spatializerProcess(UnityAudioEffectState* state, float* input, float* output, unsigned int frames,
                       int inputChannels, int outputChannels) {
  if (!state || !output) return 0;
  if ((state->flags & 6u) || state->structsize < 80 || state->hostapiversion < 0x10300 ||
      (!state->spatializerdata && !state->ambisonicdata) || !input || inputChannels < 1 || outputChannels < 1) {
    clearOutput(output, frames, outputChannels);
    return 0;
  }
  auto* instance = static_cast<Instance*>(state->effectdata);
  if (!instance) return 0;
  PluginState& p = plugin();
  const std::size_t samples = std::size_t(frames) * std::size_t(inputChannels);
  float peak = 0;
  // The peak covers all input channels, so an ambisonic block counts as silent only when all of
  // its channels are quiet.
  for (std::size_t i = 0; i < samples; ++i) peak = std::max(peak, std::fabs(input[i]));
  const bool silent = peak < 0.0001f;
  const Geometry g = geometryOf(state);
  // Blocks of another length than the instance and the shared context were set up
  // with are not rendered.
  bool ready = false;
  std::int32_t contextLength = 0;
  {
    // Read under the mutex because another instance's block may be setting the shared context up
    // again.
    std::lock_guard<std::recursive_mutex> guard(p.mutex);
    ready = p.context && p.contextReady;
    contextLength = ready ? p.context.load()->bufferLength : 0;
  }
  // The first test also protects the copy into mono further down, which writes one float per
  // frame.
  if (frames > instance->mono.size() || (ready && std::int32_t(frames) != contextLength)) {
    clearOutput(output, frames, outputChannels);
    return 0;
  }
  if (ready && instance->needsVoice) {
    const bool identity = std::equal(g.listener, g.listener + 16, kIdentity) && std::equal(g.source, g.source + 16, kIdentity);
    if (silent && identity) {
      clearOutput(output, frames, outputChannels);
      return 0;
    }
    // Only a sounding block asks for a slot, so idle sources do not use up the voices.
    if (!silent) {
      std::lock_guard<std::recursive_mutex> guard(p.mutex);
      if (std::int32_t(frames) != p.configuration.bufferLength) {
        p.configuration.bufferLength = std::int32_t(frames);
        if (!initializeSpatializerContext()) return 1;
        // Recorded only once the context has been set up with the new length.
        p.defaultBufferLength = std::int32_t(frames);
      }
      assignVoice(*instance, state->currdsptick);
    }
  }
  std::int32_t voice = -1;
  if (ready) {
    {
      // The slot is read again under the mutex because another instance may have stolen it. Silent
      // blocks do not renew the stamp, so a voice playing out its tail grows old and can be taken.
      std::lock_guard<std::recursive_mutex> guard(p.mutex);
      voice = instance->voice;
      if (voice >= 0 && !silent && std::size_t(voice) < p.voiceStamps.size())
        p.voiceStamps[std::size_t(voice)] = state->currdsptick;
    }
    // An ambisonic instance with a stream renders without a voice; anything else is silent until
    // it gets one.
    if (voice < 0 && (!instance->ambisonic || !instance->stream)) {
      clearOutput(output, frames, outputChannels);
      return 0;
    }
  }
  if (outputChannels > 2) clearOutput(output, frames, outputChannels);
  if (instance->ambisonic && voice >= 0)
    instance->params[kAmbisonicStatus] = inputChannels == 4 && instance->stream ? 1.0f : 2.0f;
  // Only the first input channel is kept; ambisonic rendering reads the full input instead.
  for (unsigned int i = 0; i < frames; ++i) instance->mono[i] = input[std::size_t(i) * std::size_t(inputChannels)];

  const float* m = g.source;
  const float* L = g.listener;
  // Rows are position, z axis and y axis, each with z negated to change handedness.
  const float source[3][3] = {{m[12], m[13], -m[14]}, {m[8], m[9], -m[10]}, {m[4], m[5], -m[6]}};
  // The listener matrix maps world to listener, so its position is recovered as minus the
  // transposed rotation times the translation. This holds only while the matrix carries no scale.
  const float listener[3][3] = {{-(L[0] * L[12] + L[1] * L[13] + L[2] * L[14]),
                                 -(L[4] * L[12] + L[5] * L[13] + L[6] * L[14]), L[8] * L[12] + L[9] * L[13] + L[10] * L[14]},
                                {L[2], L[6], -L[10]},
                                {L[1], L[5], -L[9]}};
  if (!ready || outputChannels < 2) {
    pan(*instance, g, output, frames, outputChannels);
    return 0;
  }
  if (instance->ambisonic) {
    if (instance->stream && inputChannels == 4)
      renderAmbisonic(*instance, input, output, frames, outputChannels, source, listener);
    else
      clearOutput(output, frames, outputChannels);
    return 0;
  }
  // The voice is valid here: a ready, non-ambisonic instance without one has already returned.
  configureVoice(*instance, voice, source, listener);
  uint32_t status = 0;
  // A null input lets the voice play out its tail. The block is still copied out below even when
  // the voice is given back after it.
  kyxAudio_SpatializeMonoSourceLR(p.context, voice, &status, instance->left.data(), instance->right.data(),
                                  silent ? nullptr : instance->mono.data());
  if (silent && (status & 1u)) releaseVoice(*instance);
  const std::size_t stride = std::size_t(outputChannels);
  for (unsigned int i = 0; i < frames; ++i) {
    output[i * stride] = instance->left[i];
    output[i * stride + 1] = instance->right[i];
  }
  return 0;
}

}  // namespace QuenbyXRAudio

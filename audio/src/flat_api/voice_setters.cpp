// The per-voice setters: validate, store in metres, mirror into the internal source.
#include <algorithm>
#include <cmath>

#include "QuenbyXRAudioObjects.h"
#include "flat_api/flat_log.h"
#include "flat_api/lock.h"
#include "flat_api/voice_access.h"

using namespace KyxHQ;

namespace {

// The writable counterpart of the getters' accessor. It does not check the index, so checkVoice
// must come first.
VoiceParameters& voiceOf(kyxAudioFlatContext* c, int32_t sound) { return c->voices[std::size_t(sound)]; }
// Internal sources share the voice's index, so voice and source n are the two copies a setter
// keeps in step.
kyxAudioSource2_* sourceOf(kyxAudioFlatContext* c, int32_t sound) { return c->internalSources[std::size_t(sound)]; }

// Stores a checked float under the lock.
int32_t storeLevel(kyxAudioFlatContext* c, float& field, float value) {
  // The lock is taken here, so callers arrive without holding it and with the value already
  // checked.
  kyxa::FlatLockGuard guard(c->lock);
  field = value;
  // Storing cannot fail; the constant 0 lets a setter end with a single return.
  return 0;
}

// Sets or clears a voice flag under the lock (the real-time road reads the flags).
void setFlag(kyxAudioFlatContext* c, VoiceParameters& voice, std::uint32_t flag, bool on) {
  kyxa::FlatLockGuard guard(c->lock);
  // This reads, changes and writes back one word, so without the lock two switches flipped at once
  // could lose one change. Clearing 4 in a word of 5 leaves 1, and the other bits stay as they
  // were.
  voice.flags = on ? voice.flags | flag : voice.flags & ~flag;
}

}  // namespace

extern "C" {

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioSourcePos(kyxAudioFlatContext* context, int32_t sound, float x,
                                                          float y, float z) {
  if (const int32_t refused = checkVoice(context, sound, "kyxAudio_SetAudioSourcePos")) return refused;
  float p[3];
  // The position is checked into p before the lock is taken, so a refused position changes neither
  // the voice nor the internal source.
  if (!sanitisePosition(x, y, z, p)) return kFlatInvalid;
  kyxa::FlatLockGuard guard(context->lock);
  VoiceParameters& voice = voiceOf(context, sound);
  // The voice holds scaled metres while the transform below carries host units: with a scale of
  // 0.01, an x of 250 is stored as 2.5 here but sent to the internal source as 250.
  for (int i = 0; i < 3; ++i) voice.position[i] = p[i] * context->unitScale;
  // The first three groups of four are identity axes and the position starts at index 12. A
  // position-only call thus returns the internal source to the default orientation, while
  // voice.forward and voice.up keep their values.
  const float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, p[0], p[1], p[2], 0};
  return placeInternalSource(context, sound, transform);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioSourceVectors(kyxAudioFlatContext* context, int32_t sound, float x,
                                                              float y, float z, float forwardX, float forwardY,
                                                              float forwardZ, float upX, float upY, float upZ) {
  if (const int32_t refused = checkVoice(context, sound, "kyxAudio_SetAudioSourceVectors")) return refused;
  float p[3];
  // The check covers the position. The two direction vectors are stored as given, so the caller
  // should pass unit vectors at right angles.
  if (!sanitisePosition(x, y, z, p)) return kFlatInvalid;
  kyxa::FlatLockGuard guard(context->lock);
  VoiceParameters& voice = voiceOf(context, sound);
  const float f[3] = {forwardX, forwardY, forwardZ}, u[3] = {upX, upY, upZ};
  for (int i = 0; i < 3; ++i) {
    voice.position[i] = p[i] * context->unitScale;
    // Directions are not lengths in host units, so unlike the position they are stored without the
    // scale.
    voice.forward[i] = f[i];
    voice.up[i] = u[i];
  }
  // The side axis is the cross product of up and forward: up (0, 1, 0) and forward (0, 0, 1) give
  // (1, 0, 0). It is not normalised, so its length follows that of the inputs.
  const float r[3] = {u[1] * f[2] - u[2] * f[1], u[2] * f[0] - u[0] * f[2], u[0] * f[1] - u[1] * f[0]};
  // The groups are side, up, negated forward and position. The negation means the source faces
  // along the negative direction of its third axis: forward (0, 0, 1) is written as (0, 0, -1).
  const float transform[16] = {r[0], r[1], r[2], 0, u[0], u[1], u[2], 0, -f[0], -f[1], -f[2], 0, p[0], p[1], p[2], 0};
  return placeInternalSource(context, sound, transform);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioSourceRange(kyxAudioFlatContext* context, int32_t sound,
                                                            float rangeMin, float rangeMax) {
  constexpr const char* kName = "kyxAudio_SetAudioSourceRange";
  if (const int32_t refused = checkVoice(context, sound, kName)) return refused;
  // NaN needs its own test, because the comparison of minimum and maximum further down is false
  // for NaN and would let it through. An infinite maximum is accepted.
  if (std::isnan(rangeMax)) {
    kyxa::logFlatError(kName, "Audio Source Range contained NANs [%f, %f]", double(rangeMax), double(rangeMin));
    return kFlatInvalid;
  }
  if (std::isnan(rangeMin) || rangeMin < 0) {
    kyxa::logFlatError(kName, "RangeMin %f is less than 0.0", double(rangeMin));
    return kFlatInvalid;
  }
  // Equal ends are allowed; only a minimum above the maximum is refused.
  if (rangeMin > rangeMax) {
    kyxa::logFlatError(kName, "RangeMin %f is greater than RangeMax %f", double(rangeMin), double(rangeMax));
    return kFlatInvalid;
  }
  kyxa::FlatLockGuard guard(context->lock);
  VoiceParameters& voice = voiceOf(context, sound);
  const float s = context->unitScale;
  // Repeating the same range returns early and spares the internal source two calls. Exact
  // comparison works because equal inputs and an equal scale give the same product.
  if (voice.rangeMin == rangeMin * s && voice.rangeMax == rangeMax * s) return 0;
  voice.rangeMin = rangeMin * s;
  voice.rangeMax = rangeMax * s;
  // Properties 8 and 9 take the minimum and maximum in host units, not the metres stored above.
  // The answer to the caller is that of the second call.
  kyxa::kyxAudio_SourceSetPropertyf(sourceOf(context, sound), 8, rangeMin);
  return kyxa::kyxAudio_SourceSetPropertyf(sourceOf(context, sound), 9, rangeMax);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioSourceRadius(kyxAudioFlatContext* context, int32_t sound,
                                                             float radius) {
  constexpr const char* kName = "kyxAudio_SetAudioSourceRadius";
  if (const int32_t refused = checkVoice(context, sound, kName)) return refused;
  // Written as a negated comparison so that NaN is refused too; a test for radius < 0 would let it
  // pass.
  if (!(radius >= 0)) {
    kyxa::logFlatError(kName, "Radius %f is less than 0.0", double(radius));
    return kFlatInvalid;
  }
  kyxa::FlatLockGuard guard(context->lock);
  VoiceParameters& voice = voiceOf(context, sound);
  // An unchanged radius is answered with 0 without a call to the internal source.
  if (voice.radius == radius * context->unitScale) return 0;
  voice.radius = radius * context->unitScale;
  return kyxa::kyxAudio_SourceSetPropertyf(sourceOf(context, sound), 2, radius);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioSourceAttenuationMode(kyxAudioFlatContext* context, int32_t sound,
                                                                      uint32_t mode, float gain) {
  constexpr const char* kName = "kyxAudio_SetAudioSourceAttenuationMode";
  // These checks precede those of the voice, so a bad gain is reported even for an uninitialised
  // context. Gains of 0 and 10 are both accepted and NaN is not. The mode is unsigned, so a
  // caller's -1 arrives as a huge number and is refused.
  if (!context || !(gain >= 0 && gain <= 10) || mode > 2) return invalidParameter(kName);
  if (const int32_t refused = checkVoice(context, sound, kName)) return refused;
  kyxa::FlatLockGuard guard(context->lock);
  VoiceParameters& voice = voiceOf(context, sound);
  // Both values must match for the early return; a new gain with the old mode is still stored.
  if (voice.attenuationMode == int32_t(mode) && voice.attenuationGain == gain) return 0;
  voice.attenuationMode = int32_t(mode);
  voice.attenuationGain = gain;
  // Mode and gain live in the voice alone; the internal source receives no call here.
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioSourceFlags(kyxAudioFlatContext* context, int32_t sound,
                                                            uint32_t flags) {
  if (const int32_t refused = checkVoice(context, sound, "kyxAudio_SetAudioSourceFlags")) return refused;
  kyxa::FlatLockGuard guard(context->lock);
  // Replaces the whole word, so it also overwrites bits set earlier through the direct,
  // directivity and ambisonic switches. Callers that use both should set the word first.
  voiceOf(context, sound).flags = flags;
  // The voice's bit forbids reflections while the source's flag 8 enables them, hence the
  // inversion: a set bit switches the flag off.
  return kyxa::kyxAudio_SourceSetFlag(sourceOf(context, sound), 8, (flags & kVoiceNoReflections) == 0);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioHrtfIntensity(kyxAudioFlatContext* context, int32_t sound,
                                                              float intensity) {
  constexpr const char* kName = "kyxAudio_SetAudioHrtfIntensity";
  if (const int32_t refused = checkVoice(context, sound, kName)) return refused;
  // Both ends of the range are accepted. A value outside it is refused and the old intensity
  // stays.
  if (!(intensity >= 0 && intensity <= 1)) {
    kyxa::logFlatError(kName, "Intensity %f is outside accepted range [0 - 1]", double(intensity));
    return kFlatInvalid;
  }
  return storeLevel(context, voiceOf(context, sound).hrtfIntensity, intensity);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioReflectionsSendLevel(kyxAudioFlatContext* context, int32_t sound,
                                                                     float level) {
  constexpr const char* kName = "kyxAudio_SetAudioReflectionsSendLevel";
  if (const int32_t refused = checkVoice(context, sound, kName)) return refused;
  // The range is inclusive, so 0 and 1000 pass, and the negated form refuses NaN.
  if (!(level >= 0 && level <= 1000)) {
    kyxa::logFlatError(kName, "Reflection Send Level %f is outside supported range [%f, %f]", double(level), 0.0,
                       1000.0);
    return kFlatInvalid;
  }
  // The level goes to the voice and is not mirrored into the internal source.
  return storeLevel(context, voiceOf(context, sound).reflectionsSend, level);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAudioReverbSendLevel(kyxAudioFlatContext* context, int32_t sound,
                                                                float level) {
  constexpr const char* kName = "kyxAudio_SetAudioReverbSendLevel";
  if (const int32_t refused = checkVoice(context, sound, kName)) return refused;
  // Same limits as the reflections level, but stored in its own field, so the two sends can
  // differ.
  if (!(level >= 0 && level <= 1000)) {
    kyxa::logFlatError(kName, "Reverb Send Level %f is outside supported range [%f, %f]", double(level), 0.0, 1000.0);
    return kFlatInvalid;
  }
  return storeLevel(context, voiceOf(context, sound).reverbSend, level);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetNearFieldDistance(kyxAudioFlatContext* context, int32_t sound,
                                                             float distance) {
  constexpr const char* kName = "kyxAudio_SetNearFieldDistance";
  if (const int32_t refused = checkVoice(context, sound, kName)) return refused;
  // Zero is accepted; negative values and NaN are refused before the lock is taken.
  if (!(distance >= 0)) {
    kyxa::logFlatError(kName, "dist %f is less than 0.0", double(distance));
    return kFlatInvalid;
  }
  kyxa::FlatLockGuard guard(context->lock);
  voiceOf(context, sound).nearFieldDistance = distance;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSourceDirectEnabled(kyxAudioFlatContext* context, int32_t sound,
                                                               int32_t on) {
  if (const int32_t refused = checkVoice(context, sound, "kyxAudio_SetSourceDirectEnabled")) return refused;
  // The stored bit means off, so the argument is inverted: on = 0 sets the bit and any other value
  // clears it.
  setFlag(context, voiceOf(context, sound), kVoiceDirectOff, on == 0);
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSourceDirectivityEnabled(kyxAudioFlatContext* context, int32_t sound,
                                                                    int32_t on) {
  if (const int32_t refused = checkVoice(context, sound, "kyxAudio_SetSourceDirectivityEnabled")) return refused;
  // The switch exists twice, as this voice bit and as flag 128 of the internal source below. A
  // change to one needs the same change to the other.
  setFlag(context, voiceOf(context, sound), kVoiceDirectivity, on != 0);
  return kyxa::kyxAudio_SourceSetFlag(sourceOf(context, sound), 128, on != 0);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSourceDirectivityIntensity(kyxAudioFlatContext* context, int32_t sound,
                                                                      float intensity) {
  if (const int32_t refused = checkVoice(context, sound, "kyxAudio_SetSourceDirectivityIntensity")) return refused;
  kyxa::FlatLockGuard guard(context->lock);
  // Out-of-range values are corrected and not refused: -0.2 becomes 0 and 1.7 becomes 1, and the
  // call still answers 0. NaN is handled first because std::clamp would return it unchanged.
  voiceOf(context, sound).directivityIntensity = std::isnan(intensity) ? 0.0f : std::clamp(intensity, 0.0f, 1.0f);
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSourceDirectivityPattern(kyxAudioFlatContext* context, int32_t sound,
                                                                    uint32_t pattern) {
  constexpr const char* kName = "kyxAudio_SetSourceDirectivityPattern";
  if (const int32_t refused = checkVoice(context, sound, kName)) return refused;
  // The pattern is unsigned, so this one test leaves exactly 0 to 5, which also fit the signed
  // field below.
  if (pattern > 5) return invalidParameter(kName);
  kyxa::FlatLockGuard guard(context->lock);
  voiceOf(context, sound).directivityPattern = int32_t(pattern);
  // This only warns. The pattern has already been stored and is still passed to the internal
  // source.
  if (!context->propagationActive() && pattern > 1)
    kyxa::logFlatError(kName,
                       "Currently only omnidirectional and human voice directivity pattern are available without "
                       "propagation enabled. This pattern will be bypassed");
  // Patterns 0 and 1 both become mode 0, while 2 to 5 keep their number: pattern 1 sends 0 and
  // pattern 4 sends 4.
  return kyxa::kyxAudio_SourceSetDirectivityMode(sourceOf(context, sound), pattern >= 2 ? int32_t(pattern) : 0);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSourceOcclusionStrength(kyxAudioFlatContext* context, int32_t sound,
                                                                   float strength) {
  constexpr const char* kName = "kyxAudio_SetSourceOcclusionStrength";
  if (const int32_t refused = checkVoice(context, sound, kName)) return refused;
  if (!(strength >= 0 && strength <= 1)) {
    kyxa::logFlatError(kName, "Occlusion Strength %f is outside accepted range [0 - 1]", double(strength));
    return kFlatInvalid;
  }
  kyxa::FlatLockGuard guard(context->lock);
  // The strength is kept by the internal source as property 14; the voice stores no copy of it.
  return kyxa::kyxAudio_SourceSetPropertyf(sourceOf(context, sound), 14, strength);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAmbiDirectEnabled(kyxAudioFlatContext* context, int32_t sound, int32_t on) {
  if (const int32_t refused = checkVoice(context, sound, "kyxAudio_SetAmbiDirectEnabled")) return refused;
  // The bit means on, so the argument is not inverted, and no flag of the internal source is
  // changed.
  setFlag(context, voiceOf(context, sound), kVoiceAmbisonicDirect, on != 0);
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ResetAudioSource(kyxAudioFlatContext* context, int32_t sound) {
  // The last argument silences the log for an index out of range; the caller still gets
  // kFlatInvalid.
  if (const int32_t refused = checkVoice(context, sound, "kyxAudio_ResetAudioSource", true)) return refused;
  kyxa::FlatLockGuard guard(context->lock);
  VoiceParameters& voice = voiceOf(context, sound);
  // Of the voice's parameters, the attenuation gain alone is put back to a default here. Position,
  // range, flags and send levels keep their values.
  voice.attenuationGain = 1;
  voice.dirty = true;
  // State and convolver are reset under the same guard as the voice, so a block rendered under the
  // context lock never meets a half-reset voice.
  VoiceRenderer& renderer = *context->voiceRenderers[std::size_t(sound)];
  renderer.state.reset();
  renderer.convolver.reset();
  // The internal source is reset last, and its answer becomes the result of the call.
  return kyxa::kyxAudio_SourceReset(sourceOf(context, sound));
}

}  // extern "C"

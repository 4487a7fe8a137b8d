// The per-voice getters: host units back out of the stored metres.
#include "flat_api/flat_log.h"
#include "flat_api/lock.h"
#include "flat_api/voice_access.h"

using namespace KyxHQ;

namespace {

// The checks of a getter: every output given, then the per-voice checks.
template <class... Outputs>
int32_t checkGetter(kyxAudioFlatContext* c, int32_t sound, const char* name, Outputs*... outputs) {
  // The fold tests each output in turn and stops at the first null. A missing output is therefore
  // reported ahead of an uninitialised context or a bad index.
  if (!c || ((outputs == nullptr) || ...)) return invalidParameter(name);
  // quietIndex keeps its default of false, so a getter called with a bad index leaves a line in
  // the log.
  return checkVoice(c, sound, name);
}

// There is no bounds check, so checkGetter must have passed. The reference points into the live
// voice, which is why callers read through it while holding the lock.
const VoiceParameters& voiceOf(kyxAudioFlatContext* c, int32_t sound) { return c->voices[std::size_t(sound)]; }
// Reaches the renderer's state, which is separate from the parameters the setters store but uses
// the same voice index.
VoiceState& stateOf(kyxAudioFlatContext* c, int32_t sound) { return c->voiceRenderers[std::size_t(sound)]->state; }

}  // namespace

extern "C" {

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioSourcePos(kyxAudioFlatContext* context, int32_t sound, float* x,
                                                          float* y, float* z) {
  // A nonzero code leaves at once, before the lock is taken and before an output is written, so
  // the caller's variables keep their values on refusal.
  if (const int32_t refused = checkGetter(context, sound, "kyxAudio_GetAudioSourcePos", x, y, z)) return refused;
  // The guard lasts until the return, so the three coordinates belong to one position and not to
  // two successive calls of a setter.
  kyxa::FlatLockGuard guard(context->lock);
  // The setter multiplied by unitScale and this divides by it. With a scale of 0.01, a host x of
  // 250 is stored as 2.5 and comes back as 250, apart from float rounding.
  const VoiceParameters& voice = voiceOf(context, sound);
  *x = voice.position[0] / context->unitScale;
  *y = voice.position[1] / context->unitScale;
  *z = voice.position[2] / context->unitScale;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioSourceRange(kyxAudioFlatContext* context, int32_t sound,
                                                            float* rangeMin, float* rangeMax) {
  if (const int32_t refused = checkGetter(context, sound, "kyxAudio_GetAudioSourceRange", rangeMin, rangeMax))
    return refused;
  // Both ends are read under one guard, so they form a pair that was set together. An infinite
  // maximum, which the setter accepts, comes back infinite.
  kyxa::FlatLockGuard guard(context->lock);
  *rangeMin = voiceOf(context, sound).rangeMin / context->unitScale;
  *rangeMax = voiceOf(context, sound).rangeMax / context->unitScale;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioSourceRadius(kyxAudioFlatContext* context, int32_t sound,
                                                             float* radius) {
  if (const int32_t refused = checkGetter(context, sound, "kyxAudio_GetAudioSourceRadius", radius)) return refused;
  // The scale is undone as for positions: a stored radius of 0.5 with a scale of 0.01 answers 50.
  kyxa::FlatLockGuard guard(context->lock);
  *radius = voiceOf(context, sound).radius / context->unitScale;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioSourceAttenuationMode(kyxAudioFlatContext* context, int32_t sound,
                                                                      int32_t* mode, float* gain) {
  if (const int32_t refused = checkGetter(context, sound, "kyxAudio_GetAudioSourceAttenuationMode", mode, gain))
    return refused;
  // Mode and gain are stored together by their setter and are read together here. Neither is a
  // length, so unitScale plays no part.
  kyxa::FlatLockGuard guard(context->lock);
  *mode = voiceOf(context, sound).attenuationMode;
  *gain = voiceOf(context, sound).attenuationGain;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioSourceFlags(kyxAudioFlatContext* context, int32_t sound,
                                                            uint32_t* flags) {
  if (const int32_t refused = checkGetter(context, sound, "kyxAudio_GetAudioSourceFlags", flags)) return refused;
  // Answers the whole flag word, including the bits changed by the separate direct, directivity
  // and ambisonic switches.
  kyxa::FlatLockGuard guard(context->lock);
  *flags = voiceOf(context, sound).flags;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioHrtfIntensity(kyxAudioFlatContext* context, int32_t sound,
                                                              float* intensity) {
  if (const int32_t refused = checkGetter(context, sound, "kyxAudio_GetAudioHrtfIntensity", intensity)) return refused;
  // The value is a plain ratio, which the setter limits to 0 to 1, and needs no conversion.
  kyxa::FlatLockGuard guard(context->lock);
  *intensity = voiceOf(context, sound).hrtfIntensity;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioReflectionsSendLevel(kyxAudioFlatContext* context, int32_t sound,
                                                                     float* level) {
  if (const int32_t refused = checkGetter(context, sound, "kyxAudio_GetAudioReflectionsSendLevel", level))
    return refused;
  // The level is the voice's own copy, as last accepted by its setter; a refused level leaves the
  // previous one here.
  kyxa::FlatLockGuard guard(context->lock);
  *level = voiceOf(context, sound).reflectionsSend;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioReverbSendLevel(kyxAudioFlatContext* context, int32_t sound,
                                                                float* level) {
  if (const int32_t refused = checkGetter(context, sound, "kyxAudio_GetAudioReverbSendLevel", level)) return refused;
  // Independent of the reflections level: each send has its own field and setter.
  kyxa::FlatLockGuard guard(context->lock);
  *level = voiceOf(context, sound).reverbSend;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetSourceDirectEnabled(kyxAudioFlatContext* context, int32_t sound,
                                                               int32_t* on) {
  if (const int32_t refused = checkGetter(context, sound, "kyxAudio_GetSourceDirectEnabled", on)) return refused;
  // The stored bit means off, so the test is inverted: a clear bit answers 1 and a set bit answers
  // 0.
  kyxa::FlatLockGuard guard(context->lock);
  *on = (voiceOf(context, sound).flags & kVoiceDirectOff) == 0;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetSourceDirectivityEnabled(kyxAudioFlatContext* context, int32_t sound,
                                                                    int32_t* on) {
  if (const int32_t refused = checkGetter(context, sound, "kyxAudio_GetSourceDirectivityEnabled", on)) return refused;
  // This bit means on, so unlike the direct switch it is not inverted. The comparison reduces it
  // to 0 or 1, whatever its position in the word.
  kyxa::FlatLockGuard guard(context->lock);
  *on = (voiceOf(context, sound).flags & kVoiceDirectivity) != 0;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetSourceDirectivityIntensity(kyxAudioFlatContext* context, int32_t sound,
                                                                      float* intensity) {
  if (const int32_t refused = checkGetter(context, sound, "kyxAudio_GetSourceDirectivityIntensity", intensity))
    return refused;
  // The setter clamps and does not refuse, so the answer can differ from what was passed: 1.7
  // reads back as 1, and NaN as 0.
  kyxa::FlatLockGuard guard(context->lock);
  *intensity = voiceOf(context, sound).directivityIntensity;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetSourceDirectivityPattern(kyxAudioFlatContext* context, int32_t sound,
                                                                    uint32_t* pattern) {
  if (const int32_t refused = checkGetter(context, sound, "kyxAudio_GetSourceDirectivityPattern", pattern))
    return refused;
  // Answers the pattern as requested, not the mode given to the internal source: pattern 1 reads
  // back as 1 although its setter passes mode 0 on. The setter admits 0 to 5, so the cast to
  // unsigned loses nothing.
  kyxa::FlatLockGuard guard(context->lock);
  *pattern = uint32_t(voiceOf(context, sound).directivityPattern);
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioSourceOverallGain(kyxAudioFlatContext* context, int32_t sound,
                                                                  float* gain) {
  if (const int32_t refused = checkGetter(context, sound, "kyxAudio_GetAudioSourceOverallGain", gain)) return refused;
  // Comes from the renderer's state and is not the gain given to
  // kyxAudio_SetAudioSourceAttenuationMode. Resetting the voice resets this state as well.
  kyxa::FlatLockGuard guard(context->lock);
  *gain = stateOf(context, sound).peakGain;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAudioSourceDiffractedPosition(kyxAudioFlatContext* context, int32_t sound,
                                                                         float* x, float* y, float* z) {
  if (const int32_t refused = checkGetter(context, sound, "kyxAudio_GetAudioSourceDiffractedPosition", x, y, z))
    return refused;
  kyxa::FlatLockGuard guard(context->lock);
  // Reads the position kept by the renderer, not the one stored by kyxAudio_SetAudioSourcePos. The
  // z axis changes sign on the way out: a state of (1, 2, -3) answers (1, 2, 3).
  const VoiceState& state = stateOf(context, sound);
  *x = state.position[0];
  *y = state.position[1];
  *z = -state.position[2];
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CalculateSphericalHarmonicProjection(kyxAudioFlatContext* context,
                                                                             int32_t sound, const float* coefficients,
                                                                             float* value) {
  if (const int32_t refused =
          checkGetter(context, sound, "kyxAudio_CalculateSphericalHarmonicProjection", coefficients, value))
    return refused;
  // The coefficients are an input, yet they passed through checkGetter, whose pack takes any
  // pointer to be tested for null. The projection runs under the lock because it works on the
  // renderer's live state.
  kyxa::FlatLockGuard guard(context->lock);
  *value = stateOf(context, sound).projectSphericalHarmonics(coefficients);
  return 0;
}

}  // extern "C"

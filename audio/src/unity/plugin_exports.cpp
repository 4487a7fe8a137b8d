// The plug-in's entry point and the host scripts' exports over the shared context.
#include <cmath>
#include <vector>

#include "dsp/fft/fft_setup.h"
#include "flat_api/flat_context.h"
#include "platform/memory.h"
#include "unity/plugin_state.h"

using QuenbyXRAudio::plugin;

namespace {

// |X_k| / N for k = 0 .. N/2 of N real samples, by the transform when it takes the
// size and by the plain sum otherwise.
void magnitudeSpectrum(const float* samples, std::int32_t n, float* out) {
  // Without a setup for this size the plain sum below takes over, at a cost that grows with n
  // squared.
  kyxa::fft::Setup* setup = kyxa::fft::createSetup(n, 0);
  if (setup) {
    kyxa::AlignedArray<float> buffer, work;
    // When the work arrays cannot be had, control also falls through to the plain sum; a created
    // setup is destroyed once on either way out.
    if (buffer.resize(std::size_t(n)) && work.resize(std::size_t(n))) {
      std::copy(samples, samples + n, buffer.data());
      kyxa::fft::transformOrdered(setup, buffer.data(), buffer.data(), work.data(), 0);
      const float* x = buffer.data();
      // The ordered output starts with two real values, bin 0 in x[0] and bin n / 2 in x[1]. The
      // bins between follow as (re, im) pairs: for n = 8, bin 3 is x[6] and x[7].
      out[0] = std::fabs(x[0]) / float(n);
      for (std::int32_t k = 1; k < n / 2; ++k) out[k] = std::hypot(x[2 * k], x[2 * k + 1]) / float(n);
      out[n / 2] = std::fabs(x[1]) / float(n);
      kyxa::fft::destroySetup(setup);
      return;
    }
    kyxa::fft::destroySetup(setup);
  }
  // Takes odd sizes too: n = 5 gives bins 0 to 2. Bins are divided by n but not doubled, so a
  // constant 1 gives 1 in bin 0, while a unit cosine that fits once into 8 samples gives 0.5 in
  // bin 1.
  for (std::int32_t k = 0; k <= n / 2; ++k) {
    double re = 0, im = 0;
    for (std::int32_t t = 0; t < n; ++t) {
      const double a = -2 * M_PI * double(k) * double(t) / double(n);
      re += samples[t] * std::cos(a);
      im += samples[t] * std::sin(a);
    }
    out[k] = float(std::hypot(re, im) / double(n));
  }
}

}  // namespace

extern "C" {

// The table and the definitions it points to are statics, so the pointers stay good after the
// call. Building the spatializer's definition also fills the default parameters that its create
// callback copies. The count is returned even when definitions is null.
QUENBY_XR_AUDIO_EXPORT int UnityGetAudioEffectDefinitions(UnityAudioEffectDefinition*** definitions) {
  static UnityAudioEffectDefinition* table[2] = {QuenbyXRAudio::spatializerDefinition(),
                                                 QuenbyXRAudio::reflectionDefinition()};
  if (definitions) *definitions = table;
  return 2;
}

// The return value and *buffer are the same single allocation, so it must be freed once, not once
// per pointer.
QUENBY_XR_AUDIO_EXPORT float* QuenbyXRAudio_AllocBuffer(int32_t count, float** buffer) {
  float* samples = kyxAudio_AllocSamples(count);
  if (buffer) *buffer = samples;
  return samples;
}

// A fixed number, independent of the limit set through QuenbyXRAudio_SetGlobalVoiceLimit.
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_GetMaxNumSpatializedSounds(void) { return 64; }

QUENBY_XR_AUDIO_EXPORT void QuenbyXRAudio_GetVersion(int32_t* major, int32_t* minor, int32_t* patch) {
  kyxAudio_GetVersion(major, minor, patch);
}

// Only stores the limit. The context's source count and the voice stamps take it up when
// initializeSpatializerContext next runs with contextReady false.
QUENBY_XR_AUDIO_EXPORT void QuenbyXRAudio_SetGlobalVoiceLimit(int32_t limit) {
  std::lock_guard<std::recursive_mutex> guard(plugin().mutex);
  plugin().voiceLimit = limit;
}

QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_SetProfilerEnabled(int32_t enabled) {
  return kyxAudio_SetProfilerEnabled(plugin().context, enabled != 0);
}

QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_SetProfilerPort(int32_t port) {
  return kyxAudio_SetProfilerPort(plugin().context, uint32_t(port));
}

// Reports 0 whatever the assignment did; the callee's result is not passed on.
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_AssignRaycastCallback(kyxAudioRaycastCallback callback,
                                                                         void* userData) {
  kyxAudio_AssignRaycastCallback(plugin().context, callback, userData);
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_CalculateSpectrum(const float* samples, int32_t count,
                                                                     float* magnitudes) {
  // magnitudes must have room for count / 2 + 1 floats: 513 for 1024 samples, 3 for 5.
  if (!samples || !magnitudes || count < 2) return KyxHQ::kFlatInvalid;
  magnitudeSpectrum(samples, count, magnitudes);
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_GetAmbisonicSourceCount(int32_t* count) {
  // An atomic counter, so no lock is taken; the spatializer's create and destroyInstance keep it
  // in step with the live streams.
  if (count) *count = plugin().ambisonicStreams.load();
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_GetRaycastHits(float* points, float* normals, int32_t count) {
  return kyxAudio_GetRaycastHits(plugin().context, points, normals, count);
}

QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_GetRoomDimensions(float* extents, float* reflections,
                                                                     float* position) {
  return kyxAudio_GetRoomDimensions(plugin().context, extents, reflections, position);
}

QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_GetSpatialSourceCount(int32_t* count) {
  std::lock_guard<std::recursive_mutex> guard(plugin().mutex);
  int32_t n = 0;
  // A stamp of 0 marks a free slot, as releaseVoice and a context start write it, so the non-zero
  // stamps are the voices in use. The lock keeps the vector from being reassigned during the walk.
  for (std::uint64_t stamp : plugin().voiceStamps) n += stamp != 0;
  if (count) *count = n;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_InitializeInternalContext(int32_t sampleRate,
                                                                             int32_t bufferLength) {
  // The mutex is recursive because initializeSpatializerContext locks it again; holding it from
  // here lets no other start slip in between the two writes and the call.
  std::lock_guard<std::recursive_mutex> guard(plugin().mutex);
  plugin().configuration.sampleRate = sampleRate;
  plugin().configuration.bufferLength = bufferLength;
  return QuenbyXRAudio::initializeSpatializerContext() ? 0 : KyxHQ::kFlatFailed;
}

QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_SetDynamicRoomInterpSpeed(float speed) {
  return kyxAudio_SetDynamicRoomInterpSpeed(plugin().context, speed);
}

QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_SetDynamicRoomMaxWallDistance(float distance) {
  return kyxAudio_SetDynamicRoomMaxWallDistance(plugin().context, distance);
}

QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_SetDynamicRoomRaysPerSecond(int32_t rays) {
  return kyxAudio_SetDynamicRoomRaysPerSecond(plugin().context, rays);
}

QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_SetDynamicRoomRaysRayCacheSize(int32_t size) {
  return kyxAudio_SetDynamicRoomRaysRayCacheSize(plugin().context, size);
}

QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_SetReflectionModel(int32_t model) {
  return kyxAudio_SetReflectionModel(plugin().context, uint32_t(model));
}

// Does nothing and reports success, so callers need no special case.
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudio_Unity_UpdateRoomModel(void) { return 0; }

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetPluginContext(kyxAudioFlatContext** context, int32_t value) {
  if (!context) return KyxHQ::invalidParameter("kyxAudio_GetPluginContext");
  // Held over test and creation, so that two first callers cannot each make a context.
  std::lock_guard<std::recursive_mutex> guard(plugin().mutex);
  if (!plugin().context) {
    kyxAudioFlatContext* created = nullptr;
    const int32_t result = kyxAudio_CreateContextInternal(&created, nullptr, value);
    // Stored before the result is checked, so a context that came with an error is kept.
    // initializeSpatializerContext later finds it and shuts it down and initialises it instead of
    // making a second one. On the error return *context is left as it was.
    plugin().context = created;
    if (result != 0) return result;
  }
  *context = plugin().context;
  return 0;
}

// These five entry points only keep the exported names available and do no work.
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_Tamsfield_CloseFileWriters(void) { return KyxHQ::kFlatUnsupported; }
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_Tamsfield_Init(void) { return KyxHQ::kFlatUnsupported; }
// Gives the same error code as its neighbours, not a yes or no, so a caller must not read a
// non-zero result as enabled.
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_Tamsfield_IsEnabled(void) { return KyxHQ::kFlatUnsupported; }
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_Tamsfield_SetInputWriterFilePath(void) { return KyxHQ::kFlatUnsupported; }
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_Tamsfield_SetOutputWriterFilePath(void) { return KyxHQ::kFlatUnsupported; }
// The prefixed names forward to the plain ones, so a change to those reaches both sets of exports.
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudioUnity_kyxAudio_Tamsfield_CloseFileWriters(void) {
  return kyxAudio_Tamsfield_CloseFileWriters();
}
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudioUnity_kyxAudio_Tamsfield_Init(void) { return kyxAudio_Tamsfield_Init(); }
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudioUnity_kyxAudio_Tamsfield_IsEnabled(void) {
  return kyxAudio_Tamsfield_IsEnabled();
}
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudioUnity_kyxAudio_Tamsfield_SetInputWriterFilePath(void) {
  return kyxAudio_Tamsfield_SetInputWriterFilePath();
}
QUENBY_XR_AUDIO_EXPORT int32_t QuenbyXRAudioUnity_kyxAudio_Tamsfield_SetOutputWriterFilePath(void) {
  return kyxAudio_Tamsfield_SetOutputWriterFilePath();
}

}  // extern "C"

// Flat scene impulse-response sets: an internal set in the context's scene.
#include <new>

#include "QuenbyXRAudioObjects.h"
#include "flat_api/flat_context.h"
#include "flat_api/flat_log.h"

using namespace KyxHQ;

// The handle a host holds. It keeps the context because removing and computing need that context's
// scene, so the context has to outlive the set; it is borrowed, never freed here.
struct kyxAudioFlatSceneIR {
  kyxAudioSceneIR_* set = nullptr;
  kyxAudioFlatContext* context = nullptr;
};

extern "C" {

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_InitializeAudioSceneIRParameters(kyxAudioSceneIRParameters* parameters) {
  if (!parameters) return invalidParameter("kyxAudio_InitializeAudioSceneIRParameters");
  return kyxa::kyxAudio_InitializeSceneIRParameters(parameters);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateAudioSceneIR(kyxAudioFlatContext* context, kyxAudioFlatSceneIR** set) {
  constexpr const char* kName = "kyxAudio_CreateAudioSceneIR";
  // The caller's handle must be null on entry, so that a live set is not overwritten and lost.
  if (!context || !set || *set) return invalidParameter(kName);
  // The nothrow form turns a failed allocation into an error code, as no exception may leave
  // through the C interface.
  auto* s = new (std::nothrow) kyxAudioFlatSceneIR;
  if (!s) return kFlatOutOfMemory;
  s->context = context;
  // Each step runs only if the one before it succeeded, so result holds the first failure.
  int32_t result = kyxa::kyxAudio_CreateSceneIR(&s->set);
  // Disabled before it joins the scene, so a new set takes no part until the host enables it.
  if (result == 0) result = kyxa::kyxAudio_SceneIRSetEnabled(s->set, 0);
  if (result == 0) result = kyxa::kyxAudio_SceneAddIR(context->scene, s->set);
  if (result != 0) {
    kyxa::logFlatError(kName, "An error occured during scene IR creation");
    // s->set is still null when its creation itself failed. After this unwinding the caller's
    // handle is still null, so the same variable can be passed again.
    if (s->set) kyxa::kyxAudio_DestroySceneIR(s->set);
    delete s;
    return result;
  }
  *set = s;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_DestroyAudioSceneIR(kyxAudioFlatSceneIR* set) {
  constexpr const char* kName = "kyxAudio_DestroyAudioSceneIR";
  if (!set) return invalidParameter(kName);
  // Leaves the scene before it is destroyed, so that the scene is not left with a set that is
  // gone.
  int32_t result = kyxa::kyxAudio_SceneRemoveIR(set->context->scene, set->set);
  if (result == 0) result = kyxa::kyxAudio_DestroySceneIR(set->set);
  // On failure the wrapper is kept: the caller's handle still points to allocated memory and the
  // error tells that the set was not fully destroyed.
  if (result != 0) {
    kyxa::logFlatError(kName, "An error occured during scene IR destruction");
    return result;
  }
  delete set;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRSetEnabled(kyxAudioFlatSceneIR* set, int32_t enabled) {
  // Takes exactly 0 or 1; another non-zero value is refused rather than read as true.
  if (!set || (enabled != 0 && enabled != 1)) return invalidParameter("kyxAudio_AudioSceneIRSetEnabled");
  return kyxa::kyxAudio_SceneIRSetEnabled(set->set, enabled);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRGetEnabled(kyxAudioFlatSceneIR* set, int32_t* enabled) {
  if (!set || !enabled) return invalidParameter("kyxAudio_AudioSceneIRGetEnabled");
  return kyxa::kyxAudio_SceneIRGetEnabled(set->set, enabled);
}

// The engine gives the status as its return value, so with valid arguments this succeeds whatever
// the status says; look at *status, not at the result, to follow a computation.
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRGetStatus(kyxAudioFlatSceneIR* set, uint32_t* status) {
  if (!set || !status) return invalidParameter("kyxAudio_AudioSceneIRGetStatus");
  *status = kyxa::kyxAudio_SceneIRGetStatus(set->set);
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRCompute(kyxAudioFlatSceneIR* set,
                                                             const kyxAudioSceneIRParameters* parameters) {
  if (!set) return invalidParameter("kyxAudio_AudioSceneIRCompute");
  // Only the set is checked here: parameters goes on as it came, null included, and the engine
  // decides about it. kyxAudio_InitializeAudioSceneIRParameters fills the structure beforehand.
  return kyxa::kyxAudio_SceneIRCompute(set->set, set->context->scene, parameters);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRComputeCustomPoints(kyxAudioFlatSceneIR* set, const float* points,
                                                                         uint64_t count,
                                                                         const kyxAudioSceneIRParameters* parameters) {
  // An empty point list is an error here and not a computation without points.
  if (!set || !points || count == 0) return invalidParameter("kyxAudio_AudioSceneIRComputeCustomPoints");
  return kyxa::kyxAudio_SceneIRComputeCustomPoints(set->set, set->context->scene, points, count, parameters);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRGetPointCount(kyxAudioFlatSceneIR* set, uint64_t* count) {
  if (!set || !count) return invalidParameter("kyxAudio_AudioSceneIRGetPointCount");
  return kyxa::kyxAudio_SceneIRGetPointCount(set->set, count);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRGetPoints(kyxAudioFlatSceneIR* set, float* points,
                                                              uint64_t capacity) {
  if (!set || !points) return invalidParameter("kyxAudio_AudioSceneIRGetPoints");
  return kyxa::kyxAudio_SceneIRGetPoints(set->set, points, capacity);
}

// The matrix comes without a length, so the caller answers for a complete one, here and for the
// buffer that kyxAudio_AudioSceneIRGetTransform fills.
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRSetTransform(kyxAudioFlatSceneIR* set, const float* matrix) {
  if (!set || !matrix) return invalidParameter("kyxAudio_AudioSceneIRSetTransform");
  return kyxa::kyxAudio_SceneIRSetTransform(set->set, matrix);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRGetTransform(kyxAudioFlatSceneIR* set, float* matrix) {
  if (!set || !matrix) return invalidParameter("kyxAudio_AudioSceneIRGetTransform");
  return kyxa::kyxAudio_SceneIRGetTransform(set->set, matrix);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRWriteFile(kyxAudioFlatSceneIR* set, const char* path) {
  if (!set || !path) return invalidParameter("kyxAudio_AudioSceneIRWriteFile");
  return kyxa::kyxAudio_SceneIRWriteFile(set->set, path);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRReadFile(kyxAudioFlatSceneIR* set, const char* path) {
  if (!set || !path) return invalidParameter("kyxAudio_AudioSceneIRReadFile");
  return kyxa::kyxAudio_SceneIRReadFile(set->set, path);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioSceneIRReadMemory(kyxAudioFlatSceneIR* set, const void* data,
                                                               uint64_t byteCount) {
  // Empty data is refused before the engine tries to parse it.
  if (!set || !data || byteCount == 0) return invalidParameter("kyxAudio_AudioSceneIRReadMemory");
  return kyxa::kyxAudio_SceneIRReadMemory(set->set, data, byteCount);
}

}  // extern "C"

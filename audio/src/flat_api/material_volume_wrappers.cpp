// Flat materials (the internal material itself) and control volumes of a context's scene.
#include <new>

#include "QuenbyXRAudioObjects.h"
#include "flat_api/flat_context.h"
#include "flat_api/flat_log.h"
#include "flat_api/lock.h"
#include "flat_api/scene_edit_lock.h"

using namespace KyxHQ;

// The handle owns the volume and borrows the context, through which each later call finds its lock
// and the destructor call finds the scene. The context must therefore outlive the handle's last
// use. Materials have no such wrapper.
struct kyxAudioFlatControlVolume {
  kyxAudioControlVolume_* volume = nullptr;
  kyxAudioFlatContext* context = nullptr;
};

namespace {

// Both ends are included, so 0 and 24000 pass. NaN fails the comparisons and gives false.
bool audibleFrequency(float frequency) { return frequency >= 0 && frequency <= 24000; }

}  // namespace

extern "C" {

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateAudioMaterial(kyxAudioFlatContext* context, kyxAudioMaterial* material) {
  if (!context || !material) return invalidParameter("kyxAudio_CreateAudioMaterial");
  // The caller receives the internal material directly. No context is kept beside it, which is why
  // the other material calls take the material alone.
  return kyxa::kyxAudio_CreateMaterial(context->internalContext, material);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_DestroyAudioMaterial(kyxAudioMaterial material) {
  if (!material) return invalidParameter("kyxAudio_DestroyAudioMaterial");
  return kyxa::kyxAudio_DestroyMaterial(material);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioMaterialSetFrequency(kyxAudioMaterial material, int32_t property,
                                                                  float frequency, float value) {
  // The value must lie between 0 and 1, both included; the negated range also refuses NaN. The
  // property number is not checked here but left to the engine.
  if (!material || !audibleFrequency(frequency) || !(value >= 0 && value <= 1))
    return invalidParameter("kyxAudio_AudioMaterialSetFrequency");
  return kyxa::kyxAudio_MaterialSetFrequency(material, property, frequency, value);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioMaterialGetFrequency(kyxAudioMaterial material, int32_t property,
                                                                  float frequency, float* value) {
  // Uses the same frequency range as the setter, so a frequency that cannot be set cannot be asked
  // for either.
  if (!material || !value || !audibleFrequency(frequency)) return invalidParameter("kyxAudio_AudioMaterialGetFrequency");
  return kyxa::kyxAudio_MaterialGetFrequency(material, property, frequency, value);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioMaterialReset(kyxAudioMaterial material, int32_t property) {
  if (!material) return invalidParameter("kyxAudio_AudioMaterialReset");
  return kyxa::kyxAudio_MaterialReset(material, property);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateControlVolume(kyxAudioFlatContext* context,
                                                            kyxAudioFlatControlVolume** volume) {
  constexpr const char* kName = "kyxAudio_CreateControlVolume";
  if (!context || !volume) return invalidParameter(kName);
  // Allocation failure is reported as a code, since no exception may cross the C interface.
  auto* v = new (std::nothrow) kyxAudioFlatControlVolume;
  if (!v) return kFlatOutOfMemory;
  v->context = context;
  // Covers both creating the volume and adding it to the scene, so no other scene edit under this
  // lock comes in between.
  const kyxa::SceneEditLock guard(context);
  // The add runs only after a successful creation, and the first error code is kept for the
  // caller.
  int32_t result = kyxa::kyxAudio_CreateControlVolume(context->internalContext, &v->volume);
  if (result == 0) result = kyxa::kyxAudio_SceneAddControlVolume(context->scene, v->volume);
  if (result != 0) {
    kyxa::logFlatError(kName, "An error occured during control volume creation");
    // A failed add leaves a volume that exists outside the scene, so destroying it is enough.
    // After a failed creation the pointer may still be null, hence the test.
    if (v->volume) kyxa::kyxAudio_DestroyControlVolume(v->volume);
    delete v;
    return result;
  }
  *volume = v;
  // The caller's pointer has been written only on this path; after an error it still holds its
  // earlier value.
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_DestroyControlVolume(kyxAudioFlatControlVolume* volume) {
  constexpr const char* kName = "kyxAudio_DestroyControlVolume";
  if (!volume) return invalidParameter(kName);
  const kyxa::SceneEditLock guard(volume->context);  // as geometries
  // The volume leaves the scene before it is destroyed, so the scene never refers to a dead one.
  // If removal fails, the destroy step is skipped and the handle is kept.
  int32_t result = kyxa::kyxAudio_SceneRemoveControlVolume(volume->context->scene, volume->volume);
  if (result == 0) result = kyxa::kyxAudio_DestroyControlVolume(volume->volume);
  if (result != 0) {
    kyxa::logFlatError(kName, "An error occured during control volume destruction");
    return result;
  }
  // The guard still holds the lock here. It was built from the context pointer and not from the
  // handle, so deleting the handle first does it no harm.
  delete volume;
  return 0;
}

// The update stage reads the volumes' boxes and fade distances while it runs, so
// edits take the geometry lock as well, as creation does.
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeSetEnabled(kyxAudioFlatControlVolume* volume, int32_t enabled) {
  // Strictly 0 or 1: unlike the spherical harmonics switch, other non-zero values are refused
  // instead of being read as on.
  if (!volume || (enabled != 0 && enabled != 1)) return invalidParameter("kyxAudio_ControlVolumeSetEnabled");
  const kyxa::SceneEditLock guard(volume->context);
  return kyxa::kyxAudio_ControlVolumeSetFlag(volume->volume, 1, enabled);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeGetEnabled(kyxAudioFlatControlVolume* volume, int32_t* enabled) {
  if (!volume || !enabled) return invalidParameter("kyxAudio_ControlVolumeGetEnabled");
  // Readers take the context's lock alone. That keeps edits out, since those hold it too, without
  // making a reader wait for an update stage that keeps the geometry lock.
  const kyxa::FlatLockGuard guard(volume->context->lock);
  // Preset to 0, so a query that fails without writing reports the volume as disabled; the output
  // is written whatever the result. Only the lowest bit counts: flags of 5 give 1 and flags of 4
  // give 0.
  uint32_t flags = 0;
  const int32_t result = kyxa::kyxAudio_ControlVolumeGetFlags(volume->volume, &flags);
  *enabled = int32_t(flags & 1u);
  return result;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeSetTransform(kyxAudioFlatControlVolume* volume,
                                                                  const float* matrix) {
  if (!volume || !matrix) return invalidParameter("kyxAudio_ControlVolumeSetTransform");
  // The update stage may be using the old placement, so the new matrix waits until that stage has
  // let go of the geometry lock.
  const kyxa::SceneEditLock guard(volume->context);
  return kyxa::kyxAudio_ControlVolumeSetTransform(volume->volume, matrix);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeGetTransform(kyxAudioFlatControlVolume* volume, float* matrix) {
  if (!volume || !matrix) return invalidParameter("kyxAudio_ControlVolumeGetTransform");
  const kyxa::FlatLockGuard guard(volume->context->lock);
  return kyxa::kyxAudio_ControlVolumeGetTransform(volume->volume, matrix);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeSetBox(kyxAudioFlatControlVolume* volume, float x, float y,
                                                            float z) {
  // A size of 0 is allowed on any axis. Negative sizes and NaN are refused, each axis being tested
  // by itself.
  if (!volume || !(x >= 0) || !(y >= 0) || !(z >= 0)) return invalidParameter("kyxAudio_ControlVolumeSetBox");
  const kyxa::SceneEditLock guard(volume->context);
  return kyxa::kyxAudio_ControlVolumeSetBox(volume->volume, x, y, z);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeGetBox(kyxAudioFlatControlVolume* volume, float* x, float* y,
                                                            float* z) {
  // All three outputs are required; there is no way to ask for one axis alone.
  if (!volume || !x || !y || !z) return invalidParameter("kyxAudio_ControlVolumeGetBox");
  const kyxa::FlatLockGuard guard(volume->context->lock);
  return kyxa::kyxAudio_ControlVolumeGetBox(volume->volume, x, y, z);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeSetFadeDistance(kyxAudioFlatControlVolume* volume, float a,
                                                                     float b, float c) {
  // The three distances follow the same rule as the box sizes: 0 or more, and not NaN.
  if (!volume || !(a >= 0) || !(b >= 0) || !(c >= 0)) return invalidParameter("kyxAudio_ControlVolumeSetFadeDistance");
  const kyxa::SceneEditLock guard(volume->context);
  return kyxa::kyxAudio_ControlVolumeSetFadeDistance(volume->volume, a, b, c);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeGetFadeDistance(kyxAudioFlatControlVolume* volume, float* a,
                                                                     float* b, float* c) {
  if (!volume || !a || !b || !c) return invalidParameter("kyxAudio_ControlVolumeGetFadeDistance");
  const kyxa::FlatLockGuard guard(volume->context->lock);
  return kyxa::kyxAudio_ControlVolumeGetFadeDistance(volume->volume, a, b, c);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeSetFrequency(kyxAudioFlatControlVolume* volume, int32_t property,
                                                                  float frequency, float value) {
  // Looser than the material setter: there is no upper frequency limit, so 30000 passes here but
  // not there, and the value goes to the engine unchecked.
  if (!volume || !(frequency >= 0)) return invalidParameter("kyxAudio_ControlVolumeSetFrequency");
  const kyxa::SceneEditLock guard(volume->context);
  return kyxa::kyxAudio_ControlVolumeSetFrequency(volume->volume, property, frequency, value);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ControlVolumeReset(kyxAudioFlatControlVolume* volume, int32_t property) {
  // Only properties 0 and 1 are accepted, whereas the material reset passes any number on to the
  // engine.
  if (!volume || (property != 0 && property != 1)) return invalidParameter("kyxAudio_ControlVolumeReset");
  const kyxa::SceneEditLock guard(volume->context);
  return kyxa::kyxAudio_ControlVolumeReset(volume->volume, property);
}

}  // extern "C"

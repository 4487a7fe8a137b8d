// Materials and control volumes: their curves, and the volumes' shape and flags.

#include <algorithm>

#include "geometric/geometric_audio_context.h"
#include "object_api/api_support.h"

namespace kyxa {

using namespace api;

namespace {

// Answers a pointer into the material, so a curve helper edits the record itself. An unknown
// number answers null.
FrequencyResponse* materialCurve(kyxAudioMaterial_& material, std::int32_t property) {
  switch (property) {
    case 0:
      return &material.absorption;
    case 1:
      return &material.transmission;
    case 2:
      return &material.scattering;
    default:
      return nullptr;
  }
}

FrequencyResponse* volumeCurve(kyxAudioControlVolume_& volume, std::int32_t property) {
  // The number is tested before it is used as an index: 0 and 1 select a curve, while -1 or 2
  // answers null and does not reach outside the two entries.
  return property == 0 || property == 1 ? &volume.curves[property] : nullptr;
}

// Pairs the curve lookup with the place of the record's changes field, so the generic curve
// helpers can work on a material without knowing its layout. The lambda captures nothing, which
// lets it serve as a plain function in a constant.
constexpr CurveAccess<kyxAudioMaterial_> kMaterialCurves{
    materialCurve, [](kyxAudioMaterial_& material) { return &material.changes; }};
constexpr CurveAccess<kyxAudioControlVolume_> kVolumeCurves{
    volumeCurve, [](kyxAudioControlVolume_& volume) { return &volume.changes; }};

// A material edit waits for the caller's side of scene updates, whose snapshots copy
// the curves; a material without a context is edited as it is.
template <class Edit>
std::int32_t editMaterial(kyxAudioMaterial_* material, Edit edit) {
  // A null material also takes this path, because there is no context to lock; the edit itself
  // then deals with the null.
  if (!material || !material->context) return edit();
  Mutex& lock = material->context->publishLock();
  // Lock first and build the guard second: the guard is there to unlock on the way out, so the
  // mutex has to be held by then. It unlocks after the edit has produced its result.
  lock.lock();
  MutexUnlockGuard unlock(lock);
  return edit();
}

// Writes each value whose output is given.
void writeOptional(const float values[3], float* a, float* b, float* c) {
  // Gathers the three pointers into an array so that they line up with the values by index. A
  // caller who wants one component passes null for the others.
  float* outputs[3] = {a, b, c};
  for (int i = 0; i < 3; ++i)
    if (outputs[i]) *outputs[i] = values[i];
}

}  // namespace

std::int32_t kyxAudio_MaterialGetFrequency(kyxAudioMaterial_* material, std::int32_t property, float frequency,
                                           float* value) {
  // Readers go straight to the helper; the publish lock is taken by the two edits further down.
  return getFrequency(kMaterialCurves, material, property, frequency, value);
}

std::int32_t kyxAudio_MaterialGetFrequencyCount(kyxAudioMaterial_* material, std::int32_t property,
                                                std::uint64_t* count) {
  return getFrequencyCount(kMaterialCurves, material, property, count);
}

std::int32_t kyxAudio_MaterialGetFrequencyData(kyxAudioMaterial_* material, std::int32_t property,
                                               std::uint64_t index, float* frequency, float* value) {
  return getFrequencyData(kMaterialCurves, material, property, index, frequency, value);
}

std::int32_t kyxAudio_MaterialSetFrequency(kyxAudioMaterial_* material, std::int32_t property, float frequency,
                                           float value) {
  // The edit is wrapped in a lambda so that the lock surrounds the whole curve change. Capturing
  // by reference is fine because editMaterial runs it before returning.
  return editMaterial(material, [&] { return setFrequency(kMaterialCurves, material, property, frequency, value); });
}

std::int32_t kyxAudio_MaterialReset(kyxAudioMaterial_* material, std::int32_t property) {
  return editMaterial(material, [&] { return resetCurve(kMaterialCurves, material, property); });
}

std::int32_t kyxAudio_ControlVolumeGetFrequency(kyxAudioControlVolume_* volume, std::int32_t property,
                                                float frequency, float* value) {
  return getFrequency(kVolumeCurves, volume, property, frequency, value);
}

std::int32_t kyxAudio_ControlVolumeGetFrequencyCount(kyxAudioControlVolume_* volume, std::int32_t property,
                                                     std::uint64_t* count) {
  return getFrequencyCount(kVolumeCurves, volume, property, count);
}

std::int32_t kyxAudio_ControlVolumeGetFrequencyData(kyxAudioControlVolume_* volume, std::int32_t property,
                                                    std::uint64_t index, float* frequency, float* value) {
  return getFrequencyData(kVolumeCurves, volume, property, index, frequency, value);
}

std::int32_t kyxAudio_ControlVolumeSetFrequency(kyxAudioControlVolume_* volume, std::int32_t property,
                                                float frequency, float value) {
  return setFrequency(kVolumeCurves, volume, property, frequency, value);
}

std::int32_t kyxAudio_ControlVolumeReset(kyxAudioControlVolume_* volume, std::int32_t property) {
  return resetCurve(kVolumeCurves, volume, property);
}

std::int32_t kyxAudio_ControlVolumeGetTransform(kyxAudioControlVolume_* volume, float* matrix) {
  // No size is passed with the matrix, so the caller must provide room for everything
  // transform.read writes.
  if (!volume || !matrix) return kInvalid;
  volume->transform.read(matrix);
  return kOk;
}

std::int32_t kyxAudio_ControlVolumeSetTransform(kyxAudioControlVolume_* volume, const float* matrix) {
  if (!volume || !matrix) return kInvalid;
  volume->transform.write(matrix);
  return kOk;
}

std::int32_t kyxAudio_ControlVolumeSetBox(kyxAudioControlVolume_* volume, float x, float y, float z) {
  if (!volume) return kInvalid;
  const float size[3] = {x, y, z};
  // The box is stored as two corners around the volume's own origin, not as a size. A box of 4 by
  // 2 by 6 gives maximum {2, 1, 3} and minimum {-2, -1, -3}.
  for (int i = 0; i < 3; ++i) {
    volume->maximum[i] = size[i] / 2;
    volume->minimum[i] = -size[i] / 2;
  }
  return kOk;
}

std::int32_t kyxAudio_ControlVolumeGetBox(kyxAudioControlVolume_* volume, float* x, float* y, float* z) {
  if (!volume) return kInvalid;
  float size[3];
  // Recovers the full size from the corners: a maximum of 2 and a minimum of -2 give back 4. The
  // sizes go through a local array because each output may be null.
  for (int i = 0; i < 3; ++i) size[i] = volume->maximum[i] - volume->minimum[i];
  writeOptional(size, x, y, z);
  return kOk;
}

std::int32_t kyxAudio_ControlVolumeSetFadeDistance(kyxAudioControlVolume_* volume, float a, float b, float c) {
  // Written as !(a >= 0) and not as a < 0 so that NaN is refused too, since comparing with NaN is
  // false. Zero is allowed. The three values are tested before the first is stored, so a refused
  // call leaves the old distances whole.
  if (!volume || !(a >= 0) || !(b >= 0) || !(c >= 0)) return kInvalid;
  volume->fadeDistances[0] = a;
  volume->fadeDistances[1] = b;
  volume->fadeDistances[2] = c;
  return kOk;
}

std::int32_t kyxAudio_ControlVolumeGetFadeDistance(kyxAudioControlVolume_* volume, float* a, float* b, float* c) {
  if (!volume) return kInvalid;
  // As with the box, a null output is skipped and the others are still written.
  writeOptional(volume->fadeDistances, a, b, c);
  return kOk;
}

std::int32_t kyxAudio_ControlVolumeGetFlags(kyxAudioControlVolume_* volume, std::uint32_t* flags) {
  // The flag calls leave the null tests to the shared helpers, as they do for geometries.
  return getFlags(volume, flags);
}

std::int32_t kyxAudio_ControlVolumeSetFlags(kyxAudioControlVolume_* volume, std::uint32_t flags) {
  return setFlags(volume, flags);
}

std::int32_t kyxAudio_ControlVolumeSetFlag(kyxAudioControlVolume_* volume, std::uint32_t flag, std::int32_t enable) {
  return setFlag(volume, flag, enable);
}

}  // namespace kyxa

// Configuration records, contexts, and creating and destroying their objects.

#include <cstring>

#include "geometric/geometric_audio_context.h"
#include "object_api/api_support.h"

namespace kyxa {

using namespace api;

namespace {

// Shared by the source and listener initialisers, whose records both have a flags field and a
// layout. It writes just these three fields and does not clear the record first, unlike the
// context initialiser below.
template <class Configuration>
std::int32_t initializePointConfiguration(Configuration* configuration, std::uint32_t flags, std::int32_t layout,
                                          std::uint64_t channels) {
  if (!configuration) return kInvalid;
  configuration->flags = flags;
  configuration->layout.type = layout;
  configuration->layout.channelCount = channels;
  return kOk;
}

// Creates through a context operation: 2017 when it answers no object.
template <class Handle, class Create>
std::int32_t createWith(kyxAudioContext_* context, Handle** out, Create create) {
  // Both pointers are tested before the operation runs, so a refused call creates nothing.
  if (!context || !out) return kInvalid;
  Handle* made = create(*contextOf(context));
  // On this path *out keeps its former value, so a caller should go by the returned code and not
  // by the handle.
  if (!made) return kNoMemory;
  *out = made;
  return kOk;
}

// Destroys through the record's context: `orphan` when the record has none.
template <class Handle>
std::int32_t destroyWith(Handle* record, std::int32_t orphan, bool (GeometricAudioContext::*destroy)(Handle*)) {
  // The null test has to come first, because the next line already reads the record.
  if (!record) return kInvalid;
  // The caller picks the orphan code because the kinds differ: a listener without a context gives
  // kNoContext, the other kinds that use this helper give kFailed. The bool answered by the
  // destroy member is dropped, so a record with a context gives kOk either way.
  if (!record->context) return orphan;
  (record->context->*destroy)(record);
  return kOk;
}

}  // namespace

std::int32_t kyxAudio_InitializeContextConfiguration(kyxAudioContextConfiguration* configuration) {
  if (!configuration) return kInvalid;
  // Clearing must come before the defaults below, or it would wipe them. It also makes the fields
  // that are not named here zero.
  std::memset(configuration, 0, sizeof(*configuration));
  configuration->flags = KYX_AUDIO_CONTEXT_DEFAULT_FLAGS;
  configuration->sampleRate = 44100;
  configuration->firstCount = 4;
  configuration->secondCount = 3;
  configuration->thirdCount = 1;
  // Sets the diagonal only: axes[0][0], axes[1][1] and axes[2][2] become 1 and the cleared rest
  // stays 0, which gives the identity matrix.
  for (int i = 0; i < 3; ++i) configuration->axes[i][i] = 1.0f;
  return kOk;
}

// The default layout of type 1 with one channel passes the test in kyxAudio_CreateSource, so an
// untouched default record is accepted there.
std::int32_t kyxAudio_InitializeSourceConfiguration(kyxAudioSourceConfiguration* configuration) {
  return initializePointConfiguration(configuration, 0x1EF, 1, 1);
}

// Type 3 with two channels lies inside the range that kyxAudio_CreateListener takes. The same
// layout would be refused for a source, which takes types 1 and 7.
std::int32_t kyxAudio_InitializeListenerConfiguration(kyxAudioListenerConfiguration* configuration) {
  return initializePointConfiguration(configuration, 0x3F, 3, 2);
}

// Creating does not initialise: kyxAudio_ContextInitialize is a separate call. The configuration
// pointer is not tested here and goes to the constructor as given.
std::int32_t kyxAudio_CreateContext2(kyxAudioContext_** context, const kyxAudioContextConfiguration* configuration) {
  if (!context) return kInvalid;
  GeometricAudioContext* made = makeRecord<GeometricAudioContext>(configuration);
  if (!made) return kNoMemory;
  // The allocation can succeed while the constructor could not finish its work. The half-made
  // record is freed here, as the caller gets no handle to free it with, and *context stays as it
  // was.
  if (!made->constructed()) {
    freeRecord(made);
    return kNoMemory;
  }
  *context = handleOf(made);
  return kOk;
}

// Destroy a context's objects before the context itself, because their destroy calls reach it
// through the record's context pointer.
std::int32_t kyxAudio_DestroyContext2(kyxAudioContext_* context) {
  if (!context) return kInvalid;
  freeRecord(contextOf(context));
  return kOk;
}

std::int32_t kyxAudio_ContextInitialize(kyxAudioContext_* context) {
  if (!context) return kInvalid;
  // A failed initialisation gives the same code as a null context, so the caller cannot tell the
  // two apart by the code.
  return result(contextOf(context)->initialize(), kInvalid);
}

std::int32_t kyxAudio_ContextDeinitialize(kyxAudioContext_* context) {
  if (!context) return kInvalid;
  return result(contextOf(context)->deinitialize(), kInvalid);
}

std::int32_t kyxAudio_ContextGetFlags(kyxAudioContext_* context, kyxAudioContextFlags* flags) {
  if (!context || !flags) return kInvalid;
  contextOf(context)->getFlags(flags);
  return kOk;
}

std::int32_t kyxAudio_ContextSetFlags(kyxAudioContext_* context, kyxAudioContextFlags flags) {
  if (!context) return kInvalid;
  contextOf(context)->setFlags(flags);
  return kOk;
}

std::int32_t kyxAudio_ContextSetFlag(kyxAudioContext_* context, kyxAudioContextFlags flag, std::int32_t enable) {
  if (!context) return kInvalid;
  // Works on a local copy: the current flags are read, the one flag is changed, and the whole set
  // goes back through setFlags, so the context sees a single full update. Any nonzero enable
  // counts as on.
  kyxAudioContextFlags flags = 0;
  contextOf(context)->getFlags(&flags);
  change(flags, flag, enable != 0);
  contextOf(context)->setFlags(flags);
  return kOk;
}

std::int32_t kyxAudio_ContextGetPropertyf(kyxAudioContext_* context, kyxAudioContextProperty property, float* value) {
  // Reading needs a place to write to, so a null value is refused here; the number of the property
  // is judged by the context, whose refusal also gives kInvalid.
  if (!context || !value) return kInvalid;
  return result(contextOf(context)->getPropertyf(property, value), kInvalid);
}

std::int32_t kyxAudio_ContextSetPropertyf(kyxAudioContext_* context, kyxAudioContextProperty property, float value) {
  if (!context) return kInvalid;
  return result(contextOf(context)->setPropertyf(property, value), kInvalid);
}

std::int32_t kyxAudio_ContextGetFrequencyBandCenters(kyxAudioContext_* context, float* centres, std::uint64_t count) {
  // A count of zero is refused along with the null pointers, so the context is not asked to fill
  // an empty array.
  if (!context || !centres || count == 0) return kInvalid;
  return result(contextOf(context)->getFrequencyBandCenters(centres, count), kInvalid);
}

std::int32_t kyxAudio_ContextSetThreadAffinity(kyxAudioContext_* context, std::uint64_t mask) {
  if (!context) return kInvalid;
  // A refused mask gives kFailed, which keeps it apart from the kInvalid of a null context.
  return result(contextOf(context)->setThreadAffinity(mask), kFailed);
}

std::int32_t kyxAudio_SetSampleRate(kyxAudioContext_* context, std::uint32_t rate) {
  if (!context) return kInvalid;
  // The whole number becomes a float, which is exact up to 16777216, so common rates such as 48000
  // arrive unchanged. No outcome is read back, and kOk says only that the context was given.
  contextOf(context)->setSampleRate(float(rate));
  return kOk;
}

std::int32_t kyxAudio_CreateScene(kyxAudioContext_* context, kyxAudioScene_** scene,
                                  const kyxAudioSceneConfiguration* configuration) {
  // The configuration is passed on untested, null included. The lambda may capture by reference
  // because createWith runs it before returning.
  return createWith(context, scene, [&](GeometricAudioContext& c) { return c.createScene(configuration); });
}

std::int32_t kyxAudio_CreateSource(kyxAudioContext_* context, kyxAudioSource2_** source,
                                   const kyxAudioSourceConfiguration* configuration) {
  // A source takes layout types 1 and 7 with at least one channel. A null configuration skips the
  // test and goes to createSource as null. A zeroed record is refused, since its type is 0 and its
  // channel count is 0.
  if (configuration && ((configuration->layout.type != 1 && configuration->layout.type != 7) ||
                        configuration->layout.channelCount == 0))
    return kInvalid;
  return createWith(context, source, [&](GeometricAudioContext& c) { return c.createSource(configuration); });
}

std::int32_t kyxAudio_CreateListener(kyxAudioContext_* context, kyxAudioListener_** listener,
                                     const kyxAudioListenerConfiguration* configuration) {
  // A listener takes the whole range of types from 1 to 7, wider than a source. As there, null
  // skips the test and zero channels are refused.
  if (configuration && (configuration->layout.channelCount == 0 || configuration->layout.type < 1 ||
                        configuration->layout.type > 7))
    return kInvalid;
  return createWith(context, listener, [&](GeometricAudioContext& c) { return c.createListener(configuration); });
}

std::int32_t kyxAudio_CreateObject(kyxAudioContext_* context, kyxAudioObject_** object,
                                   const kyxAudioObjectConfiguration* configuration) {
  return createWith(context, object, [&](GeometricAudioContext& c) { return c.createObject(configuration); });
}

std::int32_t kyxAudio_CreateGeometry(kyxAudioContext_* context, kyxAudioGeometryType type,
                                     kyxAudioGeometry_** geometry) {
  // Types 0 and 1 pass. The test stands before createWith, so an unknown type does not reach the
  // context.
  if (type >= 2) return kInvalid;
  return createWith(context, geometry, [&](GeometricAudioContext& c) { return c.createGeometry(type); });
}

std::int32_t kyxAudio_CreateMaterial(kyxAudioContext_* context, kyxAudioMaterial_** material) {
  return createWith(context, material, [](GeometricAudioContext& c) { return c.createMaterial(); });
}

std::int32_t kyxAudio_CreateControlVolume(kyxAudioContext_* context, kyxAudioControlVolume_** volume) {
  return createWith(context, volume, [](GeometricAudioContext& c) { return c.createControlVolume(); });
}

std::int32_t kyxAudio_DestroyScene(kyxAudioScene_* scene) {
  return destroyWith(scene, kFailed, &GeometricAudioContext::destroyScene);
}

std::int32_t kyxAudio_DestroySource(kyxAudioSource2_* source) {
  return destroyWith(source, kFailed, &GeometricAudioContext::destroySource);
}

std::int32_t kyxAudio_DestroyListener(kyxAudioListener_* listener) {
  // The one destroy call that answers kNoContext for a record without a context; a caller that
  // compares codes across kinds has to allow for that.
  return destroyWith(listener, kNoContext, &GeometricAudioContext::destroyListener);
}

std::int32_t kyxAudio_DestroyObject(kyxAudioObject_* object) {
  return destroyWith(object, kFailed, &GeometricAudioContext::destroyObject);
}

std::int32_t kyxAudio_DestroyGeometry(kyxAudioGeometry_* geometry) {
  return destroyWith(geometry, kFailed, &GeometricAudioContext::destroyGeometry);
}

std::int32_t kyxAudio_DestroyMaterial(kyxAudioMaterial_* material) {
  return destroyWith(material, kFailed, &GeometricAudioContext::destroyMaterial);
}

std::int32_t kyxAudio_DestroyControlVolume(kyxAudioControlVolume_* volume) {
  // Written out instead of using destroyWith because the context's answer counts here: a refused
  // destruction gives kFailed, where destroyWith would drop it.
  if (!volume) return kInvalid;
  if (!volume->context) return kFailed;
  return result(volume->context->destroyControlVolume(volume), kFailed);
}

}  // namespace kyxa

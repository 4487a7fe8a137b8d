// Sources and listeners: configuration, placement, properties, geometry,
// directivity, HRTFs, flags and user data.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometric/geometric_audio_context.h"
#include "object_api/api_support.h"

namespace kyxa {

using namespace api;

namespace {

// How a stored float property takes a new value.
enum class Rule { Plain, NonNegative, Unit };

// Ties a property number to its storage and its range rule. The pointer leads into the record that
// was looked up, so use a slot at once and do not keep it.
struct PropertySlot {
  float* field = nullptr;  // none: no such property
  Rule rule = Rule::Plain;
};

// Source and listener records begin alike: their shared scalars sit at the same
// place under different property numbers.
PropertySlot slotOf(kyxAudioSource2_& source, std::int32_t property) {
  // Numbers 3, 7, 8 and 9 are absent because getPropertyf and setPropertyf settle them before they
  // ask for a slot: 3 is the diameter, the others are in getDerived and setDerived.
  switch (property) {
    case 2: return {&source.radius, Rule::NonNegative};
    case 6: return {&source.scalars[4], Rule::NonNegative};
    case 10: return {&source.scalars[2], Rule::Plain};
    case 11: return {&source.scalars[3], Rule::Plain};
    case 12: return {&source.scalars[0], Rule::NonNegative};
    case 13: return {&source.scalars[1], Rule::NonNegative};
    case 14: return {&source.property14, Rule::Unit};
    case 15: return {&source.property15, Rule::Plain};
    default: return {};
  }
}

// Overload resolution picks the table by record type, and the same number can mean different
// fields: 10 is scalars[2] for a source but scalars[0] for a listener. Number 7 is a plainly
// stored gain here, while a source derives it. When adding a property, check both tables.
PropertySlot slotOf(kyxAudioListener_& listener, std::int32_t property) {
  switch (property) {
    case 2: return {&listener.radius, Rule::NonNegative};
    case 6: return {&listener.scalars[4], Rule::NonNegative};
    case 7: return {&listener.directGainDb, Rule::Plain};
    case 8: return {&listener.scalars[2], Rule::Plain};
    case 9: return {&listener.scalars[3], Rule::Plain};
    case 10: return {&listener.scalars[0], Rule::NonNegative};
    case 11: return {&listener.scalars[1], Rule::NonNegative};
    case 12: return {&listener.property12, Rule::Unit};
    default: return {};
  }
}

// Out-of-range values are pulled to the nearest limit and not refused: -3 becomes 0 under
// NonNegative, 1.5 becomes 1 under Unit, and Plain leaves both as they are. The setter therefore
// reports kOk although the stored value may differ from the one given.
float apply(Rule rule, float value) {
  switch (rule) {
    case Rule::NonNegative: return std::max(value, 0.0f);
    case Rule::Unit: return std::clamp(value, 0.0f, 1.0f);
    case Rule::Plain: break;
  }
  return value;
}

constexpr float kReferencePower = 1e-12f;  // watts at 0 dB

// The properties that read or write something other than one stored float: the
// diameter, and a source's power level and attenuation range. False when the
// number is not one of them.
bool getDerived(kyxAudioSource2_& source, std::int32_t property, float& value) {
  switch (property) {
    // Power is stored in watts and shown in decibels. With 1 watt stored, 1 / 1e-12 is 1e12, its
    // logarithm is 12, and the level reads 120.
    case 7: value = 10.0f * std::log10(source.soundPower / kReferencePower); return true;
    case 8: value = source.nearDistance; return true;
    case 9: value = source.farDistance; return true;
    default: return false;
  }
}
// A listener has no derived properties. This overload lets the shared templates compile for both
// kinds and sends listeners on to the slot table.
bool getDerived(kyxAudioListener_&, std::int32_t, float&) { return false; }

bool setDerived(kyxAudioSource2_& source, std::int32_t property, float value) {
  switch (property) {
    // The inverse of the getter: a level of 90 gives 10 to the power 9, times 1e-12, so 0.001
    // watts is stored.
    case 7: source.soundPower = std::pow(10.0f, value / 10.0f) * kReferencePower; return true;
    case 8:
      // Near and far are kept in order with near at zero or above. Moving near outward pushes far
      // along: with near 1 and far 10, setting near to 20 makes both 20. Moving near inward leaves
      // far alone. Near has to be stored first, as the next line uses the new value.
      source.nearDistance = std::max(value, 0.0f);
      source.farDistance = std::max(source.farDistance, source.nearDistance);
      return true;
    case 9:
      // Near is held at zero or above before it serves as the lower limit for far. Here far gives
      // way instead of near: with near at 5, setting far to 2 stores 5.
      source.nearDistance = std::max(source.nearDistance, 0.0f);
      source.farDistance = std::max(value, source.nearDistance);
      return true;
    default: return false;
  }
}
// As with the getter, the false sends a listener's property on to its slot table.
bool setDerived(kyxAudioListener_&, std::int32_t, float) { return false; }

// A template and not a function over PointRecord, because the derived properties and slots are
// chosen by the exact record type. The search goes from the diameter to the derived properties to
// the stored fields, and the first match ends it.
template <class Record>
std::int32_t getPropertyf(Record* record, std::int32_t property, float* out) {
  if (!record || !out) return kInvalid;
  // The diameter has no storage of its own. It is computed from the radius, so properties 2 and 3
  // cannot drift apart.
  if (property == 3) {
    *out = 2.0f * record->radius;
    return kOk;
  }
  // The output is passed by reference and stays untouched when this answers false, so an unknown
  // number leaves the caller's variable as it was.
  if (getDerived(*record, property, *out)) return kOk;
  const PropertySlot slot = slotOf(*record, property);
  if (!slot.field) return kInvalid;
  *out = *slot.field;
  return kOk;
}

template <class Record>
std::int32_t setPropertyf(Record* record, std::int32_t property, float value) {
  if (!record) return kInvalid;
  if (property == 3) {
    // Stores half the value in the radius: a diameter of 3 gives 1.5, which property 2 then reads
    // back. A negative diameter ends as a radius of 0.
    record->radius = std::max(value / 2.0f, 0.0f);
    return kOk;
  }
  // Comes before the slot lookup, because the derived numbers have no slot and would otherwise end
  // as kInvalid.
  if (setDerived(*record, property, value)) return kOk;
  const PropertySlot slot = slotOf(*record, property);
  // An unknown number is refused without changing the record.
  if (!slot.field) return kInvalid;
  *slot.field = apply(slot.rule, value);
  return kOk;
}

// Vector properties: 0 the transform, 4, 5 and 1 the three vectors in record order.
float* vectorOf(PointRecord& record, std::int32_t property) {
  // Property 0 is not handled here, since the transform is not a vector of three floats; the two
  // callers take it first. The answer points into the record, so the setter writes through it.
  switch (property) {
    case 4: return record.vectors[0].values;
    case 5: return record.vectors[1].values;
    case 1: return record.vectors[2].values;
    default: return nullptr;
  }
}

// Works on the common base, because the vector numbers are the same for sources and listeners; no
// per-kind table is needed as it is for the single floats.
std::int32_t getPropertyfv(PointRecord* record, std::int32_t property, float* out) {
  if (!record || !out) return kInvalid;
  if (property == 0) {
    // Goes through the transform's own read, so the caller needs room for a whole matrix here, but
    // for three floats with the vector properties.
    record->transform.read(out);
    return kOk;
  }
  const float* vector = vectorOf(*record, property);
  if (!vector) return kInvalid;
  // Exactly three floats are written. The size of the output is not passed in, so the caller must
  // see to it.
  std::copy_n(vector, 3, out);
  return kOk;
}

std::int32_t setPropertyfv(PointRecord* record, std::int32_t property, const float* values) {
  // The pointers are tested for every property before the kind of value is known, so a null does
  // not clear a vector or the transform.
  if (!record || !values) return kInvalid;
  if (property == 0) {
    record->transform.write(values);
    return kOk;
  }
  float* vector = vectorOf(*record, property);
  if (!vector) return kInvalid;
  std::copy_n(values, 3, vector);
  return kOk;
}

// These two casts are inverses and keep null as null, which is what lets a caller pass null to
// detach an HRTF and read null back when none is set.
HRTF* hrtfOf(kyxAudioHRTF_* handle) { return reinterpret_cast<HRTF*>(handle); }
kyxAudioHRTF_* handleOf(HRTF* hrtf) { return reinterpret_cast<kyxAudioHRTF_*>(hrtf); }

// A point has one directivity curve, so the property number is ignored; the family calls below
// pass 0. The null second member means that no changes field is named for these records, unlike
// materials and control volumes.
constexpr CurveAccess<PointRecord> kDirectivity{
    [](PointRecord& record, std::int32_t) { return &record.directivity; }, nullptr};

// Serves both kinds, as their records and configurations use the same field names.
template <class Configuration, class Record>
std::int32_t getConfiguration(const Record* record, Configuration* out) {
  if (!record || !out) return kInvalid;
  // Clears the caller's record first, so fields that are not filled below read as zero and not as
  // leftovers. It has to stay ahead of the assignments.
  std::memset(out, 0, sizeof(*out));
  // These are the flags as they stand now, so later flag changes show up here; the layout comes
  // from the record too and not from a kept configuration.
  out->flags = load(record->flags);
  out->layout.type = record->layout.type();
  out->layout.channelCount = record->layout.channelCount();
  return kOk;
}

}  // namespace

// The configuration type follows from the pointer passed, so this and the listener form share one
// body.
std::int32_t kyxAudio_GetSourceConfiguration(kyxAudioSource2_* source, kyxAudioSourceConfiguration* configuration) {
  return getConfiguration(source, configuration);
}

std::int32_t kyxAudio_GetListenerConfiguration(kyxAudioListener_* listener,
                                               kyxAudioListenerConfiguration* configuration) {
  return getConfiguration(listener, configuration);
}

// Both kinds' family members, over the shared record.
#define KYXA_POINT_FAMILY(Kind, Handle)                                                                     \
  std::int32_t kyxAudio_##Kind##GetTransform(Handle* handle, float* matrix) {                              \
    return getPropertyfv(handle, 0, matrix);                                                               \
  }                                                                                                        \
  std::int32_t kyxAudio_##Kind##SetTransform(Handle* handle, const float* matrix) {                        \
    return setPropertyfv(handle, 0, matrix);                                                               \
  }                                                                                                        \
  std::int32_t kyxAudio_##Kind##GetPropertyf(Handle* handle, std::int32_t property, float* value) {        \
    return getPropertyf(handle, property, value);                                                          \
  }                                                                                                        \
  std::int32_t kyxAudio_##Kind##SetPropertyf(Handle* handle, std::int32_t property, float value) {         \
    return setPropertyf(handle, property, value);                                                          \
  }                                                                                                        \
  std::int32_t kyxAudio_##Kind##GetPropertyfv(Handle* handle, std::int32_t property, float* values) {      \
    return getPropertyfv(handle, property, values);                                                        \
  }                                                                                                        \
  std::int32_t kyxAudio_##Kind##SetPropertyfv(Handle* handle, std::int32_t property, const float* values) { \
    return setPropertyfv(handle, property, values);                                                        \
  }                                                                                                        \
  std::int32_t kyxAudio_##Kind##GetGeometry(Handle* handle, kyxAudioGeometry_** geometry) {                \
    if (!handle || !geometry) return kInvalid;                                                             \
    *geometry = handle->geometry;                                                                          \
    return kOk;                                                                                            \
  }                                                                                                        \
  std::int32_t kyxAudio_##Kind##SetGeometry(Handle* handle, kyxAudioGeometry_* geometry) {                 \
    if (!handle) return kInvalid;                                                                          \
    if (geometry && geometry->context != handle->context) return kNoContext;                               \
    handle->geometry = geometry;                                                                           \
    return kOk;                                                                                            \
  }                                                                                                        \
  std::int32_t kyxAudio_##Kind##GetDTF(Handle* handle, kyxAudioHRTF_** dtf) {                              \
    if (!handle || !dtf) return kInvalid;                                                                  \
    *dtf = handleOf(handle->directivityTransfer);                                                          \
    return kOk;                                                                                            \
  }                                                                                                        \
  std::int32_t kyxAudio_##Kind##SetDTF(Handle* handle, kyxAudioHRTF_* dtf) {                               \
    if (!handle) return kInvalid;                                                                          \
    handle->directivityTransfer = hrtfOf(dtf);                                                             \
    return kOk;                                                                                            \
  }                                                                                                        \
  std::int32_t kyxAudio_##Kind##GetDirectivityMode(Handle* handle, std::int32_t* mode) {                   \
    if (!handle || !mode) return kInvalid;                                                                 \
    *mode = handle->directivityMode;                                                                       \
    return kOk;                                                                                            \
  }                                                                                                        \
  std::int32_t kyxAudio_##Kind##SetDirectivityMode(Handle* handle, std::int32_t mode) {                    \
    if (!handle) return kInvalid;                                                                          \
    handle->directivityMode = mode;                                                                        \
    return kOk;                                                                                            \
  }                                                                                                        \
  std::int32_t kyxAudio_##Kind##SetDirectivity(Handle* handle, float frequency, float value) {             \
    return setFrequency<PointRecord>(kDirectivity, handle, 0, frequency, value);                           \
  }                                                                                                        \
  std::int32_t kyxAudio_##Kind##GetDirectivity(Handle* handle, float frequency, float* value) {            \
    return getFrequency<PointRecord>(kDirectivity, handle, 0, frequency, value);                           \
  }                                                                                                        \
  std::int32_t kyxAudio_##Kind##GetDirectivityCount(Handle* handle, std::uint64_t* count) {                \
    return getFrequencyCount<PointRecord>(kDirectivity, handle, 0, count);                                 \
  }                                                                                                        \
  std::int32_t kyxAudio_##Kind##GetDirectivityData(Handle* handle, std::uint64_t index, float* frequency,  \
                                                   float* value) {                                         \
    return getFrequencyData<PointRecord>(kDirectivity, handle, 0, index, frequency, value);                \
  }                                                                                                        \
  std::int32_t kyxAudio_##Kind##DirectivityReset(Handle* handle) {                                         \
    return resetCurve<PointRecord>(kDirectivity, handle, 0);                                               \
  }                                                                                                        \
  std::int32_t kyxAudio_##Kind##GetFlags(Handle* handle, std::uint32_t* flags) { return getFlags(handle, flags); } \
  std::int32_t kyxAudio_##Kind##SetFlags(Handle* handle, std::uint32_t flags) { return setFlags(handle, flags); } \
  std::int32_t kyxAudio_##Kind##SetFlag(Handle* handle, std::uint32_t flag, std::int32_t enable) {         \
    return setFlag(handle, flag, enable);                                                                  \
  }                                                                                                        \
  std::int32_t kyxAudio_##Kind##GetUserData(Handle* handle, void** userData) {                             \
    return getUserData(handle, userData);                                                                  \
  }                                                                                                        \
  std::int32_t kyxAudio_##Kind##SetUserData(Handle* handle, void* userData) {                              \
    return setUserData(handle, userData);                                                                  \
  }

// Each expansion defines the full set of public calls for one kind; a change in the macro alters
// both. SetGeometry takes null to detach, and otherwise demands a geometry of the same context, or
// it answers kNoContext and keeps the old one. SetDTF has no such test, since HRTFs belong to no
// context. It stores the pointer without copying the data, so the HRTF must outlive its use.
// SetDirectivityMode stores any number as given. The directivity calls name PointRecord
// explicitly, because the curve access is declared for the base and not for the handle type.
KYXA_POINT_FAMILY(Source, kyxAudioSource2_)
KYXA_POINT_FAMILY(Listener, kyxAudioListener_)

#undef KYXA_POINT_FAMILY

std::int32_t kyxAudio_ListenerGetHRTF(kyxAudioListener_* listener, kyxAudioHRTF_** hrtf) {
  // The handle may come back null with kOk, which means that no HRTF is set; kInvalid is for bad
  // arguments only.
  if (!listener || !hrtf) return kInvalid;
  *hrtf = handleOf(listener->hrtf);
  return kOk;
}

std::int32_t kyxAudio_ListenerSetHRTF(kyxAudioListener_* listener, kyxAudioHRTF_* hrtf) {
  if (!listener) return kInvalid;
  // Null detaches the current HRTF. The former one is not freed, as whoever created it still has
  // to destroy it.
  listener->hrtf = hrtfOf(hrtf);
  return kOk;
}

std::int32_t kyxAudio_SourceSetAttenuation(kyxAudioSource2_* source, std::int32_t mode,
                                           kyxAudioSourceAttenuationCallback callback) {
  // Mode 5 is the one that demands a callback. For another mode the callback may be null, and the
  // mode number itself is not checked.
  if (!source || (mode == 5 && !callback)) return kInvalid;
  source->attenuationMode = mode;
  // Replaced on each call, so choosing another mode with a null callback also drops the earlier
  // one.
  source->attenuationCallback = callback;
  return kOk;
}

std::int32_t kyxAudio_SourceReset(kyxAudioSource2_* source) {
  if (!source) return kInvalid;
  // The reset is carried out by the context, so a source without one cannot be reset and says so
  // with its own code. A reset that the context refuses gives kFailed.
  if (!source->context) return kNoContext;
  return result(source->context->resetSource(source), kFailed);
}

std::int32_t kyxAudio_SourceGetDirectIR(kyxAudioSource2_* source, kyxAudioListener_* listener,
                                        kyxAudioSourceDirectIR* directIR) {
  // The two arrays inside the record must be supplied by the caller beforehand. They are tested
  // after the record pointer, since they are fields of it.
  if (!source || !listener || !directIR || !directIR->bandGains || !directIR->sphericalHarmonics) return kInvalid;
  // The source must have bit 0x200 set. The default source flags 0x1EF do not contain it, so a
  // source still on those flags is refused until the bit is switched on, for instance with
  // kyxAudio_SourceSetFlag.
  if (!(source->flags.load() & 0x200u)) return kInvalid;
  // Source and listener must share one context. The source's own is tested for null first, because
  // two records without a context would otherwise compare as equal and the next line would call
  // through null.
  if (!source->context || listener->context != source->context) return kNoContext;
  return result(source->context->getSourceDirectIR(source, listener, directIR), kFailed);
}

}  // namespace kyxa

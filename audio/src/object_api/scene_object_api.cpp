// Scene objects: placement, vectors, geometry, parent, flags and user data.

#include <algorithm>

#include "geometric/geometric_audio_context.h"
#include "object_api/api_support.h"

namespace kyxa {

using namespace api;

// These functions read and write the fields of a scene object, checking their arguments before
// anything is touched. The placement can be reached in two ways, through the transform calls or as
// property 0 of the vector properties, and both use the same transform member. Geometry and parent
// are stored as plain pointers and must belong to the object's own context. Flags and user data go
// through helpers shared with other object types.
std::int32_t kyxAudio_ObjectGetTransform(kyxAudioObject_* object, float* matrix) {
  if (!object || !matrix) return kInvalid;
  object->transform.read(matrix);
  return kOk;
}

std::int32_t kyxAudio_ObjectSetTransform(kyxAudioObject_* object, const float* matrix) {
  if (!object || !matrix) return kInvalid;
  object->transform.write(matrix);
  return kOk;
}

std::int32_t kyxAudio_ObjectGetPropertyfv(kyxAudioObject_* object, std::int32_t property, float* values) {
  // The range check also guards the array access below: properties 1 and 2 map to vectors[0] and
  // vectors[1].
  if (!object || !values || property < 0 || property > 2) return kInvalid;
  if (property == 0) {
    // The buffer size depends on the property: 0 needs room for the full matrix that
    // kyxAudio_ObjectGetTransform writes, the others for three floats.
    object->transform.read(values);
  } else {
    std::copy_n(object->vectors[property - 1].values, 3, values);
  }
  return kOk;
}

std::int32_t kyxAudio_ObjectSetPropertyfv(kyxAudioObject_* object, std::int32_t property, const float* values) {
  if (!object || !values || property < 0 || property > 2) return kInvalid;
  if (property == 0) {
    object->transform.write(values);
  } else {
    // Exactly three floats are read from the caller, so property 2 replaces all of vectors[1].
    std::copy_n(values, 3, object->vectors[property - 1].values);
  }
  return kOk;
}

std::int32_t kyxAudio_ObjectGetGeometry(kyxAudioObject_* object, kyxAudioGeometry_** geometry) {
  if (!object || !geometry) return kInvalid;
  *geometry = object->geometry;
  return kOk;
}

std::int32_t kyxAudio_ObjectSetGeometry(kyxAudioObject_* object, kyxAudioGeometry_* geometry) {
  if (!object) return kInvalid;
  // Null skips the context check and clears the geometry, while a geometry from another context is
  // refused with kNoContext and the current one stays.
  if (geometry && geometry->context != object->context) return kNoContext;
  object->geometry = geometry;
  return kOk;
}

std::int32_t kyxAudio_ObjectGetParent(kyxAudioObject_* object, kyxAudioObject_** parent) {
  if (!object || !parent) return kInvalid;
  *parent = object->parent;
  return kOk;
}

std::int32_t kyxAudio_ObjectSetParent(kyxAudioObject_* object, kyxAudioObject_* parent) {
  // Unlike geometry, a null parent is refused, so this call can change a parent but not remove it.
  // A parent from another context gives kInvalid here, not kNoContext.
  if (!object || !parent || parent->context != object->context) return kInvalid;
  object->parent = parent;
  return kOk;
}

std::int32_t kyxAudio_ObjectGetFlags(kyxAudioObject_* object, std::uint32_t* flags) { return getFlags(object, flags); }

std::int32_t kyxAudio_ObjectSetFlags(kyxAudioObject_* object, std::uint32_t flags) { return setFlags(object, flags); }

std::int32_t kyxAudio_ObjectSetFlag(kyxAudioObject_* object, std::uint32_t flag, std::int32_t enable) {
  return setFlag(object, flag, enable);
}

std::int32_t kyxAudio_ObjectGetUserData(kyxAudioObject_* object, void** userData) {
  return getUserData(object, userData);
}

std::int32_t kyxAudio_ObjectSetUserData(kyxAudioObject_* object, void* userData) {
  return setUserData(object, userData);
}

}  // namespace kyxa

// The box room, the dynamic room, the clutter, the reflection limits, the render
// mode and the shared reverb's level.
#include <algorithm>
#include <cmath>

#include "QuenbyXRAudioObjects.h"
#include "flat_api/flat_context.h"
#include "flat_api/flat_log.h"
#include "flat_api/lock.h"

using namespace KyxHQ;

namespace {

// The walls of the host records' reflection fields, in record order.
constexpr int kRecordWalls[6] = {1, 0, 2, 3, 5, 4};

// Returns 0 when the call may go on, otherwise the error code to hand back. The null test has to
// come first because the second test reads the context.
int32_t checkContext(kyxAudioFlatContext* c, const char* name) {
  if (!c) return invalidParameter(name);
  if (!c->initialised) return notInitialised(name);
  return 0;
}

// Returns value unchanged when it lies within low and high; otherwise logs it with both limits and
// returns the nearest limit. A ray count of 10000 against 0 to 8192 is logged and becomes 8192.
template <class T>
T clampLogged(const char* name, const char* format, T value, T low, T high) {
  if (value >= low && value <= high) return value;
  // The format is filled through variable arguments, so the type passed must match it: double for
  // the %f texts, int for the %d texts.
  if constexpr (std::is_floating_point_v<T>)
    kyxa::logFlatError(name, format, double(value), double(low), double(high));
  else
    kyxa::logFlatError(name, format, int(value), int(low), int(high));
  // NaN fails both comparisons above and would pass through std::clamp unchanged, so it is
  // replaced by the lower limit.
  return std::isnan(double(value)) ? low : std::clamp(value, low, high);
}

}  // namespace

extern "C" {

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSimpleBoxRoomParameters(kyxAudioFlatContext* context,
                                                                   const kyxAudioBoxRoomParameters* room) {
  constexpr const char* kName = "kyxAudio_SetSimpleBoxRoomParameters";
  if (!context || !room) return invalidParameter(kName);
  // The caller must set size before the call; a record of another length would place its fields
  // elsewhere.
  if (room->size != sizeof(kyxAudioBoxRoomParameters)) {
    kyxa::logFlatError(kName, "Param size invalid -- mismatched versions?");
    return kFlatInvalid;
  }
  if (!context->initialised) return notInitialised(kName);
  // The box room is accepted under model 0, and under model 2 only while the context holds no
  // geometry.
  if (context->reflectionModel != 0 && !(context->reflectionModel == 2 && context->geometryCount == 0))
    return kFlatInvalid;
  RoomParameters& r = context->renderer->room;
  // A room that does not follow the listener is left as it is, and the call still reports success.
  if (!context->renderer->currentRoom().followListener) return 0;
  const float extents[3] = {room->width, room->height, room->depth};
  // Written as e > 0 rather than a test for e <= 0, so that NaN is refused as well. The reflection
  // test below works the same way.
  if (!std::all_of(extents, extents + 3, [](float e) { return e > 0; })) {
    kyxa::logFlatError(kName, "Invalid room dimensions, must be greater than 0");
    return kFlatInvalid;
  }
  const float reflections[6] = {room->reflectNegX,      room->reflectPosX,    room->reflectPosY,
                                room->reflectNegY,      room->reflectHostPosZ, room->reflectHostNegZ};
  if (!std::all_of(reflections, reflections + 6, [](float v) { return v >= 0 && v <= 1; })) {
    kyxa::logFlatError(kName, "Reflection parameter out of range, must be between 0 and 0.95");
    return kFlatInvalid;
  }
  // Nothing has been stored up to here, so a refused record leaves the previous room intact.
  kyxa::FlatLockGuard guard(context->lock);
  std::copy(extents, extents + 3, r.dimensions);
  // The record lists its walls in a different order from the renderer, and the table translates:
  // reflectNegX goes to wall 1, reflectPosX to wall 0, reflectHostPosZ to wall 5. Values above
  // 0.97 are stored as 0.97, so a wall set to 1 reads back as 0.97.
  for (int i = 0; i < 6; ++i) r.wallReflection[kRecordWalls[i]] = std::clamp(reflections[i], 0.0f, 0.97f);
  r.dirty = true;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetSimpleBoxRoomParameters(kyxAudioFlatContext* context,
                                                                   kyxAudioBoxRoomParameters* room) {
  constexpr const char* kName = "kyxAudio_GetSimpleBoxRoomParameters";
  if (!context || !room) return invalidParameter(kName);
  if (!context->initialised) return notInitialised(kName);
  kyxa::FlatLockGuard guard(context->lock);
  // Reads through currentRoom(), whereas the setters write renderer->room.
  const RoomParameters& r = context->renderer->currentRoom();
  // The getter fills in size itself, so the caller can pass an uninitialised record and hand the
  // result to the setter.
  room->size = sizeof(kyxAudioBoxRoomParameters);
  float* fields[6] = {&room->reflectNegX, &room->reflectPosX,    &room->reflectPosY,
                      &room->reflectNegY, &room->reflectHostPosZ, &room->reflectHostNegZ};
  for (int i = 0; i < 6; ++i) *fields[i] = r.wallReflection[kRecordWalls[i]];
  room->width = r.dimensions[0];
  room->height = r.dimensions[1];
  room->depth = r.dimensions[2];
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAdvancedBoxRoomParameters(kyxAudioFlatContext* context,
                                                                     const kyxAudioAdvancedBoxRoomParameters* room) {
  constexpr const char* kName = "kyxAudio_SetAdvancedBoxRoomParameters";
  if (!context || !room || room->size != sizeof(kyxAudioAdvancedBoxRoomParameters)) return invalidParameter(kName);
  const float extents[3] = {room->width, room->height, room->depth};
  float p[3];
  // Catches negative extents and unusable positions. Zero and NaN extents get past this test and
  // are refused by the e > 0 test further down, which logs a message.
  if (std::any_of(extents, extents + 3, [](float e) { return e < 0; }) ||
      !sanitisePosition(room->position[0], room->position[1], room->position[2], p))
    return invalidParameter(kName);
  if (!context->initialised) return notInitialised(kName);
  if (!std::all_of(extents, extents + 3, [](float e) { return e > 0; })) {
    kyxa::logFlatError(kName, "Invalid room dimensions, must be greater than 0");
    return kFlatInvalid;
  }
  RoomParameters& r = context->renderer->room;
  std::copy(extents, extents + 3, r.dimensions);
  // The single coefficient of each wall gets the same ceiling the simple setter uses, while the
  // detail goes into bandReflection. The simple getter therefore reports 0.97 for the walls of a
  // room set this way.
  std::fill(r.wallReflection, r.wallReflection + 6, 0.97f);
  r.followListener = room->lockToListener != 0;
  // Marks the position as supplied by the host, which the simple setter does not do.
  r.positionGiven = true;
  const float s = context->unitScale;
  r.position[0] = p[0] / s;
  r.position[1] = p[1] / s;
  // Host and renderer z axes point in opposite directions, so z changes sign here and again in the
  // getters.
  r.position[2] = -p[2] / s;
  const float* bands[6] = {room->bandsNegX, room->bandsPosX,    room->bandsPosY,
                           room->bandsNegY, room->bandsHostPosZ, room->bandsHostNegZ};
  // Each wall has four bands, limited to 0 to 1 rather than 0.97, and goes through the same wall
  // table as the simple record.
  for (int i = 0; i < 6; ++i)
    for (int b = 0; b < 4; ++b) r.bandReflection[kRecordWalls[i]][b] = std::clamp(bands[i][b], 0.0f, 1.0f);
  r.dirty = true;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetAdvancedBoxRoomParameters(kyxAudioFlatContext* context,
                                                                     kyxAudioAdvancedBoxRoomParameters* room) {
  constexpr const char* kName = "kyxAudio_GetAdvancedBoxRoomParameters";
  if (!context || !room) return invalidParameter(kName);
  if (!context->initialised) return notInitialised(kName);
  kyxa::FlatLockGuard guard(context->lock);
  const RoomParameters& r = context->renderer->currentRoom();
  room->size = sizeof(kyxAudioAdvancedBoxRoomParameters);
  room->width = r.dimensions[0];
  room->height = r.dimensions[1];
  room->depth = r.dimensions[2];
  // The flag is normalised to 0 or 1, so a caller that set any other non-zero value reads back 1.
  room->lockToListener = r.followListener ? 1 : 0;
  const float inverse = 1 / context->unitScale;
  room->position[0] = r.position[0] * inverse;
  room->position[1] = r.position[1] * inverse;
  room->position[2] = -r.position[2] * inverse;
  float* bands[6] = {room->bandsNegX, room->bandsPosX,    room->bandsPosY,
                     room->bandsNegY, room->bandsHostPosZ, room->bandsHostNegZ};
  // The inverse of the setter's loop: walls are looked up through the same table, so each band set
  // returns to the field it came from.
  for (int i = 0; i < 6; ++i) std::copy(r.bandReflection[kRecordWalls[i]], r.bandReflection[kRecordWalls[i]] + 4, bands[i]);
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetAdvancedBoxRoomParametersUnity(kyxAudioFlatContext* context, float width,
                                                                          float height, float depth,
                                                                          uint8_t lockToListener, float x, float y,
                                                                          float z, const float* bandReflections) {
  constexpr const char* kName = "kyxAudio_SetAdvancedBoxRoomParametersUnity";
  if (!context || !bandReflections) return invalidParameter(kName);
  kyxAudioAdvancedBoxRoomParameters room{};
  room.size = sizeof room;
  float* bands[6] = {room.bandsNegX, room.bandsPosX,    room.bandsPosY,
                     room.bandsNegY, room.bandsHostPosZ, room.bandsHostNegZ};
  // bandReflections holds 24 floats, four per wall, in the renderer's wall order. They are put
  // into record order here because the setter called below maps them back: floats 4 to 7 go to
  // bandsNegX and end at wall 1, so group w of the array lands on wall w.
  for (int i = 0; i < 6; ++i) std::copy(bandReflections + 4 * kRecordWalls[i], bandReflections + 4 * kRecordWalls[i] + 4, bands[i]);
  room.width = width;
  room.height = height;
  room.depth = depth;
  room.lockToListener = lockToListener;
  float p[3] = {};
  sanitisePosition(x, y, z, p);
  std::copy(p, p + 3, room.position);
  // The extents and the initialised state are not tested here; the record setter does that, and
  // its result is returned.
  return kyxAudio_SetAdvancedBoxRoomParameters(context, &room);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetRoomDimensions(kyxAudioFlatContext* context, float* extents,
                                                          float* reflections, float* position) {
  if (!context || !extents || !reflections || !position) return kFlatInvalid;
  if (!context->initialised) return notInitialised("kyxAudio_GetRoomDimensions");
  kyxa::FlatLockGuard guard(context->lock);
  const RoomParameters& r = context->renderer->currentRoom();
  const float inverse = 1 / context->unitScale;
  // A room that follows the listener has its centre at the listener, so its stored position is
  // ignored and the listener's is reported.
  const float* centre = r.followListener ? context->renderer->listenerPosition : r.position;
  // Extents are converted to host units: with a unitScale of 2, a stored 6 is reported as 3.
  for (int i = 0; i < 3; ++i) extents[i] = r.dimensions[i] * inverse;
  // Reflections come out in the renderer's wall order, not that of the box room record, so index 0
  // corresponds to reflectPosX and index 1 to reflectNegX.
  std::copy(r.wallReflection, r.wallReflection + 6, reflections);
  position[0] = centre[0] * inverse;
  position[1] = centre[1] * inverse;
  position[2] = -centre[2] * inverse;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetRoomClutterFactor(kyxAudioFlatContext* context, const float* factors) {
  if (!context || !factors) return kFlatInvalid;
  kyxa::FlatLockGuard guard(context->lock);
  // Exactly four factors are read, and they are stored without a range check.
  std::copy(factors, factors + 4, context->clutter);
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetRoomClutterFactor(kyxAudioFlatContext* context, float* factors) {
  if (!context || !factors) return kFlatInvalid;
  std::copy(context->clutter, context->clutter + 4, factors);
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetReflectionBounceCount(kyxAudioFlatContext* context, uint32_t count) {
  // The count is unsigned, so a negative number from the host arrives as a very large one and is
  // refused too. 24 itself is accepted.
  if (!context || count > 24) return kFlatInvalid;
  kyxa::FlatLockGuard guard(context->lock);
  context->bounceCount = int32_t(count);
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetRenderMode(kyxAudioFlatContext* context, int32_t mode) {
  // Mode 0 and modes from 3 upwards are accepted; 1, 2 and negative values leave the current mode
  // in place.
  if (!context || mode < 0 || mode == 1 || mode == 2) return invalidParameter("kyxAudio_SetRenderMode");
  kyxa::FlatLockGuard guard(context->lock);
  context->renderer->renderMode = mode;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetRenderMode(kyxAudioFlatContext* context, int32_t* mode) {
  if (!context || !mode) return invalidParameter("kyxAudio_GetRenderMode");
  *mode = context->renderer->renderMode;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetDynamicRoomRaysPerSecond(kyxAudioFlatContext* context, int32_t rays) {
  constexpr const char* kName = "kyxAudio_SetDynamicRoomRaysPerSecond";
  if (const int32_t refused = checkContext(context, kName)) return refused;
  kyxa::FlatLockGuard guard(context->lock);
  // The limits are applied to the integer before it becomes a float, so the logged text matches
  // its %d format.
  context->renderer->roomAnalyzer.raysPerSecond =
      float(clampLogged(kName, "RaysPerSecond %d is outside the range %d - %d, clamping value", rays, 0, 8192));
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetDynamicRoomInterpSpeed(kyxAudioFlatContext* context, float speed) {
  constexpr const char* kName = "kyxAudio_SetDynamicRoomInterpSpeed";
  if (const int32_t refused = checkContext(context, kName)) return refused;
  kyxa::FlatLockGuard guard(context->lock);
  // Out-of-range speeds are corrected rather than refused, so the call still returns 0: 1.5
  // becomes 1 and NaN becomes 0.
  context->renderer->roomAnalyzer.interpolationSpeed =
      clampLogged(kName, "InterpSpeed %f is outside the range %f - %f, clamping value", speed, 0.0f, 1.0f);
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetDynamicRoomMaxWallDistance(kyxAudioFlatContext* context, float distance) {
  constexpr const char* kName = "kyxAudio_SetDynamicRoomMaxWallDistance";
  if (const int32_t refused = checkContext(context, kName)) return refused;
  kyxa::FlatLockGuard guard(context->lock);
  context->renderer->roomAnalyzer.maxWallDistance =
      clampLogged(kName, "MaxWallDistance %f is outside the range %f - %f, clamping value", distance, 0.0f, 250.0f);
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetDynamicRoomRaysRayCacheSize(kyxAudioFlatContext* context, int32_t size) {
  constexpr const char* kName = "kyxAudio_SetDynamicRoomRaysRayCacheSize";
  if (const int32_t refused = checkContext(context, kName)) return refused;
  kyxa::FlatLockGuard guard(context->lock);
  // Unlike the other analyzer settings this one goes through a method instead of a field. The
  // lower limit is 64, so a request for 0 yields a cache of 64 and not an empty one.
  context->renderer->roomAnalyzer.setRayCacheSize(
      clampLogged(kName, "RayCacheSize %d is outside the range %d - %d, clamping value", size, 64, 8192));
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AssignRaycastCallback(kyxAudioFlatContext* context,
                                                              kyxAudioRaycastCallback callback, void* userData) {
  if (!context) return invalidParameter("kyxAudio_AssignRaycastCallback");
  kyxa::FlatLockGuard guard(context->lock);
  // A null callback is accepted. Function and user data change under one lock, so code holding the
  // same lock does not see a new function with old data.
  context->renderer->roomAnalyzer.raycast = reinterpret_cast<RaycastCallback>(callback);
  context->renderer->roomAnalyzer.userData = userData;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetRaycastHits(kyxAudioFlatContext* context, float* points, float* normals,
                                                       int32_t count) {
  if (!context || !points || !normals) return kFlatInvalid;
  if (!context->initialised) return notInitialised("kyxAudio_GetRaycastHits");
  kyxa::FlatLockGuard guard(context->lock);
  const RoomAnalyzer& analyzer = context->renderer->roomAnalyzer;
  // Whole triples in the shorter of the two arrays, so each reported point has a normal and the
  // indices below stay inside both.
  const int32_t stored = int32_t(std::min(analyzer.hitPositions.size(), analyzer.hitNormals.size()) / 3);
  // The number of real hits is the least of what was asked for, the cache size and what is stored.
  // A count of 100 with a cache of 64 and 40 stored hits gives 40; a negative count gives 0.
  const int32_t n = std::clamp(std::min(count, analyzer.cacheSize), 0, stored);
  // Both output arrays need room for 3 * count floats. Entries past the real hits are zeroed, so
  // in that example hits 40 to 99 are written as zeros and the caller sees no stale data.
  for (int32_t i = 0; i < std::max(count, 0); ++i)
    for (int k = 0; k < 3; ++k) {
      // Only z changes sign, for points and normals alike, to return to the host's axis direction.
      const float sign = k == 2 ? -1.0f : 1.0f;
      points[3 * i + k] = i < n ? sign * analyzer.hitPositions[std::size_t(3 * i + k)] : 0.0f;
      normals[3 * i + k] = i < n ? sign * analyzer.hitNormals[std::size_t(3 * i + k)] : 0.0f;
    }
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSharedReverbWetLevel(kyxAudioFlatContext* context, float level) {
  if (const int32_t refused = checkContext(context, "kyxAudio_SetSharedReverbWetLevel")) return refused;
  kyxa::FlatLockGuard guard(context->lock);
  // Stored without limits. The late reverb multiplies its four band levels by it, and the
  // propagated reverb scales its channels by it.
  context->renderer->sharedReverbWetLevel = level;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetSharedReverbWetLevel(kyxAudioFlatContext* context, float* level) {
  constexpr const char* kName = "kyxAudio_GetSharedReverbWetLevel";
  if (!context || !level) return invalidParameter(kName);
  if (!context->initialised) return notInitialised(kName);
  *level = context->renderer->sharedReverbWetLevel;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetDiffractionOrder(kyxAudioFlatContext* context, uint32_t order) {
  constexpr const char* kName = "kyxAudio_SetDiffractionOrder";
  if (!context) return invalidParameter(kName);
  if (!context->initialised) return kFlatNotInitialised;
  if (order > 10)
    kyxa::logFlatError(kName, "Diffraction Order %i is outside the range 0 - %i, the value will be clamped", int(order),
                       10);
  // The order is handed to the internal context as a float property, and that call's result is
  // returned to the host.
  return kyxa::kyxAudio_ContextSetPropertyf(context->internalContext, 14, float(order));
}

}  // extern "C"

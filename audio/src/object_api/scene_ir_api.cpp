// Scene impulse-response sets: they belong to no context and live from create to
// destroy.

#include <algorithm>
#include <cstdio>

#include "geometric/scene.h"
#include "geometric/scene_ir.h"
#include "geometric/scene_ir_compute.h"
#include "geometric/scene_ir_file.h"
#include "geometric/serializer.h"
#include "object_api/api_support.h"

// These functions create an impulse-response set, fill it by computing from a scene or by reading
// saved data, expose its points, transform and enabled state, and write it out again. Compute
// calls with and without caller-supplied points meet in one helper, which supplies default
// parameters and turns exceptions into a failure code. Host callbacks and memory blocks share one
// reader. Since a set has no context, nothing here checks for one.
static_assert(sizeof(kyxAudioSceneIRParameters) == 72);

namespace kyxa {

using namespace api;

// Overwrites the whole struct, so a caller must apply its own settings after this call and not
// before. The same values stand in when a compute call is given null parameters.
std::int32_t kyxAudio_InitializeSceneIRParameters(kyxAudioSceneIRParameters* parameters) {
  if (!parameters) return kInvalid;
  *parameters = {};
  // Records the size of the struct as this build knows it, which the assertion above pins to 72
  // bytes.
  parameters->size = sizeof(kyxAudioSceneIRParameters);
  parameters->maxReflections = 6;
  parameters->flags = 10;
  parameters->minRegionSize = 1.0f;
  parameters->maxRegionSize = 10.0f;
  parameters->probeHeight = 1.5f;
  parameters->maxFloorDistance = 3.0f;
  parameters->gravity[1] = -1.0f;
  return kOk;
}

namespace {

// Shared tail of both compute entry points. A null points pointer with a count of zero means that
// the caller supplied no points of its own.
std::int32_t compute(kyxAudioSceneIR_* set, kyxAudioScene_* scene, const float* points, std::uint64_t count,
                     const kyxAudioSceneIRParameters* parameters) {
  // Declared at function scope because parameters may point at it until computeSceneIR returns; it
  // is filled only when the caller passed null.
  kyxAudioSceneIRParameters defaults;
  if (!parameters) {
    kyxAudio_InitializeSceneIRParameters(&defaults);
    parameters = &defaults;
  }
  try {
    return computeSceneIR(*scene, *set, *parameters, points, count) ? kOk : kFailed;
  } catch (...) {
    // Any exception, allocation failure included, becomes the same kFailed as an ordinary false
    // result, so none crosses the public interface.
    return kFailed;
  }
}

}  // namespace

std::int32_t kyxAudio_SceneIRCompute(kyxAudioSceneIR_* set, kyxAudioScene_* scene,
                                     const kyxAudioSceneIRParameters* parameters) {
  if (!set || !scene) return kInvalid;
  return compute(set, scene, nullptr, 0, parameters);
}

std::int32_t kyxAudio_SceneIRComputeCustomPoints(kyxAudioSceneIR_* set, kyxAudioScene_* scene, const float* points,
                                                 std::uint64_t count, const kyxAudioSceneIRParameters* parameters) {
  // Null points or a zero count is refused here, because passing them on would look like a request
  // without custom points.
  if (!set || !scene || !points || count == 0) return kInvalid;
  return compute(set, scene, points, count, parameters);
}

std::int32_t kyxAudio_CreateSceneIR(kyxAudioSceneIR_** set) {
  if (!set) return kInvalid;
  kyxAudioSceneIR_* made = makeRecord<kyxAudioSceneIR_>();
  // The caller's pointer is written only on success, so after kNoMemory it still holds its earlier
  // value.
  if (!made) return kNoMemory;
  *set = made;
  return kOk;
}

std::int32_t kyxAudio_DestroySceneIR(kyxAudioSceneIR_* set) {
  if (!set) return kInvalid;
  freeRecord(set);
  return kOk;
}

std::int32_t kyxAudio_SceneIRSetEnabled(kyxAudioSceneIR_* set, std::int32_t enabled) {
  // Any non-zero input is stored as 1, so setting 5 reads back as 1. A null set is accepted as a
  // no-op that returns kOk.
  if (set) set->enabled.exchange(enabled != 0 ? 1 : 0);
  return kOk;
}

std::int32_t kyxAudio_SceneIRGetEnabled(kyxAudioSceneIR_* set, std::int32_t* enabled) {
  // This test comes before the one on the output pointer, so a null set returns kOk without
  // writing *enabled; callers should initialise that variable.
  if (!set) return kOk;
  if (!enabled) return kInvalid;
  *enabled = set->enabled.load();
  return kOk;
}

kyxAudioSceneIRStatus kyxAudio_SceneIRGetStatus(kyxAudioSceneIR_* set) { return set ? set->status : 0; }

std::int32_t kyxAudio_SceneIRGetPointCount(kyxAudioSceneIR_* set, std::uint64_t* count) {
  if (!set || !count) return kInvalid;
  *count = set->points.size();
  return kOk;
}

// Capacity counts points, not floats, and each point takes three floats: a capacity of 2 needs
// room for 6, with point 1 landing at indices 3 to 5. A set with more points is cut short and
// still returns kOk, so the full number has to come from kyxAudio_SceneIRGetPointCount.
std::int32_t kyxAudio_SceneIRGetPoints(kyxAudioSceneIR_* set, float* points, std::uint64_t capacity) {
  if (!set || !points) return kInvalid;
  const std::uint64_t n = std::min<std::uint64_t>(capacity, set->points.size());
  for (std::uint64_t i = 0; i < n; ++i)
    for (int a = 0; a < 3; ++a) points[3 * i + a] = set->points[i].centre[a];
  return kOk;
}

std::int32_t kyxAudio_SceneIRGetTransform(kyxAudioSceneIR_* set, float* matrix) {
  if (!set || !matrix) return kInvalid;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) matrix[4 * r + c] = set->transform[r][c];
    // The set holds four rows of three, so the fourth float of each row is supplied here: 0 at
    // indices 3, 7 and 11, and 1 at index 15.
    matrix[4 * r + 3] = r == 3 ? 1.0f : 0.0f;
  }
  return kOk;
}

std::int32_t kyxAudio_SceneIRSetTransform(kyxAudioSceneIR_* set, const float* matrix) {
  if (!set || !matrix) return kInvalid;
  float axes[4][3];
  // Indices 3, 7, 11 and 15 of the input are ignored, so whatever a caller puts there is lost and
  // the getter returns its fixed values instead.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) axes[r][c] = matrix[4 * r + c];
  set->setTransform(axes);
  return kOk;
}

std::int32_t kyxAudio_SceneIRReadData(kyxAudioSceneIR_* set, const kyxAudioSerializer* serializer) {
  // Only the callback this direction needs is checked, so a read-only serializer is enough here,
  // just as a write-only one is enough for kyxAudio_SceneIRWriteData.
  if (!set || !serializer || !serializer->read) return kInvalid;
  return result(readSceneIR(*set, *serializer), kFailed);
}

std::int32_t kyxAudio_SceneIRReadFile(kyxAudioSceneIR_* set, const char* path) {
  if (!set || !path) return kInvalid;
  return result(readSceneIRFile(*set, path), kFailed);
}

std::int32_t kyxAudio_SceneIRReadMemory(kyxAudioSceneIR_* set, const void* data, std::uint64_t byteCount) {
  if (!set || !data || byteCount == 0) return kInvalid;
  // The stream is a named local so that it lives through the whole read, and memory input then
  // takes the same readSceneIR path as a host's own serializer.
  MemoryStream stream{static_cast<const std::uint8_t*>(data), byteCount, 0};
  return result(readSceneIR(*set, memorySerializer(stream)), kFailed);
}

std::int32_t kyxAudio_SceneIRWriteData(kyxAudioSceneIR_* set, const kyxAudioSerializer* serializer) {
  if (!set || !serializer || !serializer->write) return kInvalid;
  return result(writeSceneIR(*set, *serializer), kFailed);
}

std::int32_t kyxAudio_SceneIRWriteFile(kyxAudioSceneIR_* set, const char* path) {
  if (!set || !path) return kInvalid;
  return result(writeSceneIRFile(*set, path), kFailed);
}

std::int32_t kyxAudio_SceneIRWriteGraphOBJ(kyxAudioSceneIR_* set, const char* path) {
  if (!set || !path) return kInvalid;
  return result(writeSceneIRGraphOBJFile(*set, path), kFailed);
}

}  // namespace kyxa

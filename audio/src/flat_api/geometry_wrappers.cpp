// Flat geometry handles: a geometry of the internal context carried by a scene
// object, counted by the context (the automatic model propagates while any exists).
#include <mutex>
#include <new>

#include "QuenbyXRAudioObjects.h"
#include "flat_api/flat_context.h"
#include "flat_api/flat_log.h"
#include "flat_api/scene_edit_lock.h"

using namespace KyxHQ;

// The handle owns its geometry and the object that carries it into the scene, and borrows the
// context. Destruction goes through the context's scene and counter, so the context must still
// exist when the handle is destroyed. The pointers start null so that a creation that stops
// halfway can tell which parts were made.
struct kyxAudioFlatGeometry {
  kyxAudioGeometry_* geometry = nullptr;
  kyxAudioObject_* object = nullptr;
  kyxAudioFlatContext* context = nullptr;
};

namespace {

// The defaults with every preparation step on, in the context's units.
kyxa::kyxAudioMeshSimplificationParameters defaultParameters(kyxAudioFlatContext* c) {
  kyxa::kyxAudioMeshSimplificationParameters p{};
  kyxa::kyxAudio_GeometryInitializeMeshSimplificationParameters(&p);
  // All five low bits, the same value convertParameters produces when a caller sets both of its
  // flag bits.
  p.flags = 31;
  kyxAudio_GetUnitScale(c, &p.unitScale);  // under the lock, as SetUnitScale writes it
  p.tolerance = 0.1f;
  return p;
}

// The caller's record as the engine's parameters; false when it breaks a rule.
bool convertParameters(const kyxAudioFlatSimplificationParameters* in, kyxa::kyxAudioMeshSimplificationParameters& out) {
  // The size must match exactly, so a caller built with a record of another size is turned away
  // before any other field is used.
  if (!in || in->size != sizeof(kyxAudioFlatSimplificationParameters)) return false;
  // Each range is written as a negated comparison because NaN fails every comparison: "firstLimit
  // < 0" would let NaN through, while !(firstLimit >= 0) refuses it. Zero is accepted for all four
  // values, and 180 is still a valid angle.
  if (!(in->firstLimit >= 0) || !(in->angleDegrees >= 0 && in->angleDegrees <= 180) || !(in->secondLimit >= 0) ||
      !(in->thirdLimit >= 0))
    return false;
  // Runs after the checks, so a refused record leaves the output as it was. Fields that are not
  // assigned below keep what this call gives them.
  kyxa::kyxAudio_GeometryInitializeMeshSimplificationParameters(&out);
  // Bit 0 passes straight through and bit 1 switches on bits 1 to 4 together: 1 gives 1, 2 gives
  // 30 and 3 gives 31. Higher bits from the caller are dropped, so 4 gives 0.
  out.flags = (in->flags & 1u) | ((in->flags & 2u) ? 0x1eu : 0u);
  // The scale is the caller's own here, while defaultParameters asks the context for it.
  out.unitScale = in->unitScale;
  out.tolerance = in->firstLimit;
  out.diffractionAngle = in->angleDegrees;
  out.diffractionMinLength = in->secondLimit;
  // Fixed for every caller rather than taken from the record.
  out.diffractionSetting = 1.0f;
  out.diffractionQuadLength = in->thirdLimit;
  // The field named reserved carries the thread count.
  out.threadCount = in->reserved;
  return true;
}

// Uploads run outside the context's lock, so that the audio thread never waits for
// their mesh work or for an update stage that keeps the geometry lock; one at a time
// and in the order they asked, since they share the internal context's mesh workers.
int32_t uploadArrays(kyxAudioFlatGeometry* g, const void* vertices, uint64_t vertexOffset, uint64_t vertexCount,
                     uint64_t vertexStride, int32_t vertexType, const void* indices, uint64_t indexOffset,
                     uint64_t indexCount, int32_t indexType, const kyxAudioMeshGroup* groups, uint64_t groupCount,
                     const kyxa::kyxAudioMeshSimplificationParameters& p) {
  // Held until the engine has returned. uploadRecord takes the same mutex, so array uploads and
  // record uploads of one context also exclude each other, even when they are for different
  // geometries.
  const std::lock_guard one(g->context->uploads);
  return kyxa::kyxAudio_GeometryUploadMeshArrays(g->geometry, vertices, vertexOffset, vertexCount, vertexStride,
                                                 vertexType, indices, indexOffset, indexCount, indexType, groups,
                                                 groupCount, &p);
}

// The counterpart of uploadArrays for a mesh described by one record. Both public record uploads
// end here, so the mutex is taken in one place whichever parameters they use.
int32_t uploadRecord(kyxAudioFlatGeometry* g, const kyxAudioMesh* mesh,
                     const kyxa::kyxAudioMeshSimplificationParameters& p) {
  const std::lock_guard one(g->context->uploads);  // as uploadArrays
  return kyxa::kyxAudio_GeometryUploadMesh(g->geometry, mesh, &p);
}

}  // namespace

extern "C" {

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateAudioGeometry(kyxAudioFlatContext* context,
                                                            kyxAudioFlatGeometry** geometry) {
  constexpr const char* kName = "kyxAudio_CreateAudioGeometry";
  if (!context || !geometry) return invalidParameter(kName);
  // The nothrow form turns a failed allocation into an error code; an exception must not leave
  // through the C interface.
  auto* g = new (std::nothrow) kyxAudioFlatGeometry;
  if (!g) return kFlatOutOfMemory;
  // Taken after the allocation and kept to the end of the function, so creating the parts, adding
  // them to the scene and raising the count happen as one edit. The error path below also runs
  // under it.
  const kyxa::SceneEditLock guard(context);
  g->context = context;
  // Each later step runs only while the result is still 0, so the first error code is the one
  // returned. The order matters: the object needs its geometry before it enters the scene.
  int32_t result = kyxa::kyxAudio_CreateGeometry(context->internalContext, KYX_AUDIO_GEOMETRY_MESH, &g->geometry);
  const kyxAudioObjectConfiguration configuration{1};
  if (result == 0) result = kyxa::kyxAudio_CreateObject(context->internalContext, &g->object, &configuration);
  if (result == 0) result = kyxa::kyxAudio_ObjectSetGeometry(g->object, g->geometry);
  if (result == 0) result = kyxa::kyxAudio_SceneAddObject(context->scene, g->object);
  if (result != 0) {
    kyxa::logFlatError(kName, "An error occured during geometry creation");
    // Adding to the scene is the last step that can fail, so the object was not added successfully
    // and needs no removal here. It goes before the geometry because it was given a reference to
    // it.
    if (g->object) kyxa::kyxAudio_DestroyObject(g->object);
    if (g->geometry) kyxa::kyxAudio_DestroyGeometry(g->geometry);
    delete g;
    return result;
  }
  // Counted only once every step has succeeded, which pairs it with the single decrement in
  // kyxAudio_DestroyAudioGeometry. The caller's pointer is likewise written only now and keeps its
  // old value after a failure.
  ++context->geometryCount;
  *geometry = g;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_DestroyAudioGeometry(kyxAudioFlatGeometry* geometry) {
  constexpr const char* kName = "kyxAudio_DestroyAudioGeometry";
  if (!geometry) return invalidParameter(kName);
  // Copied out of the handle because the lock on this context is released only on return, after
  // the handle has been deleted.
  kyxAudioFlatContext* c = geometry->context;
  const kyxa::SceneEditLock guard(c);  // the deleter of a context whose pools stopped runs here
  // Removal comes first so that the scene never holds a destroyed object. If it fails, nothing has
  // been freed and the count is unchanged, so the handle is still valid for the caller.
  const int32_t removed = kyxa::kyxAudio_SceneRemoveObject(c->scene, geometry->object);
  if (removed != 0) {
    kyxa::logFlatError(kName, "An error occured during geometry destruction");
    return removed;
  }
  // The object goes before the geometry it refers to, as in the error path of creation.
  kyxa::kyxAudio_DestroyObject(geometry->object);
  kyxa::kyxAudio_DestroyGeometry(geometry->geometry);
  --c->geometryCount;
  delete geometry;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryUploadMesh(kyxAudioFlatGeometry* geometry,
                                                                const kyxAudioMesh* mesh) {
  if (!geometry || !mesh) return invalidParameter("kyxAudio_AudioGeometryUploadMesh");
  // The defaults are built anew for each upload, so they carry the unit scale the context has at
  // that moment. They are complete before uploadRecord starts to wait for the upload mutex.
  return uploadRecord(geometry, mesh, defaultParameters(geometry->context));
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryUploadMeshArrays(
    kyxAudioFlatGeometry* geometry, const void* vertices, uint64_t vertexOffset, uint64_t vertexCount,
    uint64_t vertexStride, int32_t vertexType, const void* indices, uint64_t indexOffset, uint64_t indexCount,
    int32_t indexType, const kyxAudioMeshGroup* groups, uint64_t groupCount) {
  // The groups array is required even when groupCount is 0. Counts, offsets, strides and types are
  // not judged here but passed on to the engine.
  if (!geometry || !vertices || !indices || !groups) return invalidParameter("kyxAudio_AudioGeometryUploadMeshArrays");
  return uploadArrays(geometry, vertices, vertexOffset, vertexCount, vertexStride, vertexType, indices, indexOffset,
                      indexCount, indexType, groups, groupCount, defaultParameters(geometry->context));
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryUploadSimplifiedMesh(
    kyxAudioFlatGeometry* geometry, const kyxAudioMesh* mesh, const kyxAudioFlatSimplificationParameters* parameters) {
  kyxa::kyxAudioMeshSimplificationParameters p{};
  // The conversion stands last because it needs no work when a pointer is missing, and it refuses
  // a null record itself, which is why parameters has no test of its own.
  if (!geometry || !mesh || !convertParameters(parameters, p))
    return invalidParameter("kyxAudio_AudioGeometryUploadSimplifiedMesh");
  return uploadRecord(geometry, mesh, p);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryUploadSimplifiedMeshArrays(
    kyxAudioFlatGeometry* geometry, const void* vertices, uint64_t vertexOffset, uint64_t vertexCount,
    uint64_t vertexStride, int32_t vertexType, const void* indices, uint64_t indexOffset, uint64_t indexCount,
    int32_t indexType, const kyxAudioMeshGroup* groups, uint64_t groupCount,
    const kyxAudioFlatSimplificationParameters* parameters) {
  kyxa::kyxAudioMeshSimplificationParameters p{};
  if (!geometry || !vertices || !indices || !groups || !convertParameters(parameters, p))
    return invalidParameter("kyxAudio_AudioGeometryUploadSimplifiedMeshArrays");
  // These parameters come entirely from the caller's record and the engine's initialiser; the
  // context's unit scale plays no part.
  return uploadArrays(geometry, vertices, vertexOffset, vertexCount, vertexStride, vertexType, indices, indexOffset,
                      indexCount, indexType, groups, groupCount, p);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometrySetTransform(kyxAudioFlatGeometry* geometry,
                                                                  const float* matrix) {
  if (!geometry || !matrix) return invalidParameter("kyxAudio_AudioGeometrySetTransform");
  // The transform belongs to the object, not to the geometry, so moving a geometry needs no new
  // upload of its mesh.
  return kyxa::kyxAudio_ObjectSetTransform(geometry->object, matrix);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryGetTransform(kyxAudioFlatGeometry* geometry, float* matrix) {
  if (!geometry || !matrix) return invalidParameter("kyxAudio_AudioGeometryGetTransform");
  return kyxa::kyxAudio_ObjectGetTransform(geometry->object, matrix);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryGetSimplifiedMesh(kyxAudioFlatGeometry* geometry,
                                                                       float* vertices, uint32_t* vertexCount,
                                                                       uint32_t* indices, uint32_t* indexCount) {
  // The two counts are required but the arrays may be null; null arrays are passed on to the
  // engine as they are.
  if (!geometry || !vertexCount || !indexCount) return invalidParameter("kyxAudio_AudioGeometryGetSimplifiedMesh");
  return kyxa::kyxAudio_GeometryGetMesh(geometry->geometry, vertices, vertexCount, indices, indexCount);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryWriteMeshFile(kyxAudioFlatGeometry* geometry, const char* path) {
  if (!geometry || !path) return invalidParameter("kyxAudio_AudioGeometryWriteMeshFile");
  // Like the other file and serializer calls below, this one returns the engine's result code
  // unchanged and logs nothing itself.
  return kyxa::kyxAudio_GeometryWriteMeshFile(geometry->geometry, path);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryReadMeshFile(kyxAudioFlatGeometry* geometry, const char* path) {
  if (!geometry || !path) return invalidParameter("kyxAudio_AudioGeometryReadMeshFile");
  return kyxa::kyxAudio_GeometryReadMeshFile(geometry->geometry, path);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryWriteMeshFileObj(kyxAudioFlatGeometry* geometry,
                                                                      const char* path) {
  if (!geometry || !path) return invalidParameter("kyxAudio_AudioGeometryWriteMeshFileObj");
  return kyxa::kyxAudio_GeometryWriteMeshFileObj(geometry->geometry, path);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryWriteMeshData(kyxAudioFlatGeometry* geometry,
                                                                   const kyxAudioSerializer* serializer) {
  if (!geometry || !serializer) return invalidParameter("kyxAudio_AudioGeometryWriteMeshData");
  return kyxa::kyxAudio_GeometryWriteMeshData(geometry->geometry, serializer);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryReadMeshData(kyxAudioFlatGeometry* geometry,
                                                                  const kyxAudioSerializer* serializer) {
  if (!geometry || !serializer) return invalidParameter("kyxAudio_AudioGeometryReadMeshData");
  // The serializer must stay usable until this call returns.
  return kyxa::kyxAudio_GeometryReadMeshData(geometry->geometry, serializer);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_AudioGeometryReadMeshMemory(kyxAudioFlatGeometry* geometry, const void* data,
                                                                    uint64_t byteCount) {
  // An empty block is refused here, before the engine sees it.
  if (!geometry || !data || byteCount == 0) return invalidParameter("kyxAudio_AudioGeometryReadMeshMemory");
  return kyxa::kyxAudio_GeometryReadMeshMemory(geometry->geometry, data, byteCount);
}

}  // extern "C"

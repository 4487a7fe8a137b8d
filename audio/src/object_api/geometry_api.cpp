// Geometries: mesh uploads, spheres, mesh files and streams, flags and user data.

#include <cstdio>

#include "geometric/atomic_file.h"
#include "geometric/geometric_audio_context.h"
#include "geometric/serializer.h"
#include "object_api/api_support.h"

namespace kyxa {

using namespace api;

namespace {

using Preprocessor = GeometricAudioContext::GeometricAudioMeshPreprocessor;

// The preprocessor of a mesh geometry's context, or none.
Preprocessor* preprocessorOf(const kyxAudioGeometry_& geometry) {
  // The address belongs to what the context hands out by reference, so the caller must neither
  // free it nor keep it longer than the context.
  return geometry.context ? &geometry.context->meshPreprocessor() : nullptr;
}

// Runs a preprocessor operation over a stream: 2018 without a preprocessor or when
// the operation fails.
template <class Operation>
std::int32_t withPreprocessor(kyxAudioGeometry_& geometry, Operation operation) {
  Preprocessor* preprocessor = preprocessorOf(geometry);
  // A geometry without a context ends here with the mesh code, not with the kNoContext that the
  // sphere upload gives for the same state.
  if (!preprocessor) return kMeshFailed;
  return result(operation(*preprocessor), kMeshFailed);
}

// Reads the type without a null test. The callers put !geometry earlier in the same || chain,
// which stops before this call when the pointer is null; keep that order when adding a caller.
bool isMesh(const kyxAudioGeometry_* geometry) { return geometry->type == KYX_AUDIO_GEOMETRY_MESH; }

// Opens the file for reading by a stream operation on a mesh geometry; the type is
// tested before the file is touched.
template <class Operation>
std::int32_t readMeshFile(kyxAudioGeometry_* geometry, const char* path, Operation operation) {
  if (!geometry || !path || !isMesh(geometry)) return kInvalid;
  // Binary mode keeps the bytes as stored on platforms that translate line ends in text mode. The
  // handle is a local of this function, so the file stays open until the operation has returned.
  const FileHandle file(std::fopen(path, "rb"));
  // A path that cannot be opened counts as a bad argument, kInvalid, while a file that opens but
  // does not parse gives kMeshFailed from withPreprocessor.
  if (!file) return kInvalid;
  const kyxAudioSerializer serializer = fileSerializer(file.get(), false);
  // The outer lambda turns the operation, which needs a preprocessor and a stream, into the
  // single-argument form withPreprocessor expects. The serializer is captured by reference and
  // lives in this frame.
  return withPreprocessor(*geometry, [&](Preprocessor& p) { return operation(p, &serializer); });
}

// The same for writing: the file is replaced only by a whole written one, so a
// refused or failed write (or the process ending during it) leaves it as it was.
template <class Operation>
std::int32_t writeMeshFile(kyxAudioGeometry_* geometry, const char* path, const char* mode, Operation operation) {
  // The type is tested before AtomicFile is built, so asking to write a sphere does not touch the
  // disk.
  if (!geometry || !path || !isMesh(geometry)) return kInvalid;
  AtomicFile file(path, mode);
  if (!file) return kInvalid;
  const kyxAudioSerializer serializer = fileSerializer(file.get(), true);
  // The outcome is kept instead of returned at once, because the commit still has to follow and
  // depends on it.
  const std::int32_t written = withPreprocessor(*geometry, [&](Preprocessor& p) { return operation(p, &serializer); });
  // The && tries the commit only after a good write. A failed write returns its own code
  // uncommitted; a good write with a failed commit becomes kMeshFailed; a good write and commit
  // return the kOk held in written.
  return written == kOk && !file.commit() ? kMeshFailed : written;
}

}  // namespace

// Overwrites the whole record, so call it first and change single fields afterwards.
std::int32_t kyxAudio_GeometryInitializeMeshSimplificationParameters(kyxAudioMeshSimplificationParameters* parameters) {
  if (!parameters) return kInvalid;
  *parameters = {};
  // The record was just set to its empty value, so fields not named from here on are zero.
  parameters->unitScale = 1.0f;
  parameters->tolerance = 0.1f;
  parameters->diffractionAngle = 10.0f;
  parameters->diffractionMinLength = 0.1f;
  parameters->diffractionSetting = 1.0f;
  parameters->diffractionQuadLength = 0.5f;
  return kOk;
}

std::int32_t kyxAudio_GeometryUploadMesh(kyxAudioGeometry_* geometry, const kyxAudioMesh* mesh,
                                         const kyxAudioMeshSimplificationParameters* parameters) {
  // The parameters are left out of the test and go to the preprocessor as given, null included.
  if (!geometry || !mesh || !isMesh(geometry)) return kInvalid;
  return withPreprocessor(*geometry, [&](Preprocessor& p) { return p.uploadMesh(geometry, mesh, parameters); });
}

std::int32_t kyxAudio_GeometryUploadMeshArrays(kyxAudioGeometry_* geometry, const void* vertices,
                                               std::uint64_t vertexByteOffset, std::uint64_t vertexCount,
                                               std::uint64_t vertexStride, kyxAudioScalarType vertexType,
                                               const void* indices, std::uint64_t indexByteOffset,
                                               std::uint64_t indexCount, kyxAudioScalarType indexType,
                                               const kyxAudioMeshGroup* groups, std::uint64_t groupCount,
                                               const kyxAudioMeshSimplificationParameters* parameters) {
  if (!geometry || !isMesh(geometry)) return kInvalid;
  // Starts from an empty record, so a field that gets no value below is zero. Only pointers are
  // stored: the caller's arrays are not copied here and must stay valid during the call.
  kyxAudioMesh mesh{};
  mesh.vertices.data = vertices;
  mesh.vertices.byteOffset = vertexByteOffset;
  mesh.vertices.count = vertexCount;
  mesh.vertices.stride = vertexStride;
  mesh.vertices.type = vertexType;
  mesh.indices.data = indices;
  mesh.indices.byteOffset = indexByteOffset;
  mesh.indices.count = indexCount;
  mesh.indices.type = indexType;
  mesh.groups = groups;
  mesh.groupCount = groupCount;
  // Joins the path of the record form, so both uploads share one set of tests and one preprocessor
  // call. The vertex, index and group pointers are passed on without a test of their own.
  return kyxAudio_GeometryUploadMesh(geometry, &mesh, parameters);
}

std::int32_t kyxAudio_GeometryUploadSphere(kyxAudioGeometry_* geometry, float x, float y, float z, float radius) {
  if (!geometry || geometry->type != KYX_AUDIO_GEOMETRY_SPHERE) return kInvalid;
  // Must precede the lock, which is built from the context and so needs one.
  if (!geometry->context) return kNoContext;
  const float centre[3] = {x, y, z};
  const GeometryPublishLock locks(*geometry->context);  // both sides of an update read the sphere
  // The cast has no runtime check; it rests on the type test at the top. The upload runs with the
  // locks held, and they are released when the function returns.
  static_cast<SphereGeometry*>(geometry)->upload(centre, radius);
  return kOk;
}

std::int32_t kyxAudio_GeometryGetMesh(kyxAudioGeometry_* geometry, float* vertices, std::uint32_t* vertexCount,
                                      std::uint32_t* indices, std::uint32_t* indexCount) {
  if (!geometry || !isMesh(geometry)) return kInvalid;
  // The four output pointers are not tested here, so which of them may be null is for the
  // preprocessor to decide. The same goes for the diffraction mesh below.
  return withPreprocessor(
      *geometry, [&](Preprocessor& p) { return p.getMesh(geometry, vertices, vertexCount, indices, indexCount); });
}

std::int32_t kyxAudio_GeometryGetDiffractionMesh(kyxAudioGeometry_* geometry, float* vertices,
                                                 std::uint32_t* vertexCount, std::uint32_t* indices,
                                                 std::uint32_t* indexCount) {
  if (!geometry || !isMesh(geometry)) return kInvalid;
  return withPreprocessor(*geometry, [&](Preprocessor& p) {
    return p.getDiffractionMesh(geometry, vertices, vertexCount, indices, indexCount);
  });
}

std::int32_t kyxAudio_GeometryReadMeshData(kyxAudioGeometry_* geometry, const kyxAudioSerializer* serializer) {
  // Only the read callback is required, since this direction does not need write. The callback is
  // tested after the serializer itself, as it is a field of it.
  if (!geometry || !serializer || !serializer->read || !isMesh(geometry)) return kInvalid;
  return withPreprocessor(*geometry, [&](Preprocessor& p) { return p.readMeshData(geometry, serializer); });
}

std::int32_t kyxAudio_GeometryReadMeshFile(kyxAudioGeometry_* geometry, const char* path) {
  // Files, memory blocks and the caller's own streams all end in readMeshData, so a change to what
  // that reader accepts reaches the three entry points together.
  return readMeshFile(geometry, path,
                      [&](Preprocessor& p, const kyxAudioSerializer* s) { return p.readMeshData(geometry, s); });
}

std::int32_t kyxAudio_GeometryReadMeshMemory(kyxAudioGeometry_* geometry, const void* data, std::uint64_t byteCount) {
  if (!geometry || !data || !isMesh(geometry)) return kInvalid;
  // The stream starts at position 0 and points at the caller's bytes, which are not copied first.
  // It is a named local, so it stays alive for the whole read.
  MemoryStream stream{static_cast<const std::uint8_t*>(data), byteCount, 0};
  const kyxAudioSerializer serializer = memorySerializer(stream);
  return withPreprocessor(*geometry, [&](Preprocessor& p) { return p.readMeshData(geometry, &serializer); });
}

std::int32_t kyxAudio_GeometryWriteMeshData(kyxAudioGeometry_* geometry, const kyxAudioSerializer* serializer) {
  // The mirror of the read test: here write must be present, and a missing read callback is no
  // obstacle.
  if (!geometry || !serializer || !serializer->write || !isMesh(geometry)) return kInvalid;
  return withPreprocessor(*geometry, [&](Preprocessor& p) { return p.writeMeshData(geometry, serializer); });
}

std::int32_t kyxAudio_GeometryWriteMeshFile(kyxAudioGeometry_* geometry, const char* path) {
  // Goes through a temporary handle on the target, so the serializer variant above, which writes
  // straight to the caller's stream, has no such all-or-nothing replacement.
  return writeMeshFile(geometry, path, "wb",
                      [&](Preprocessor& p, const kyxAudioSerializer* s) { return p.writeMeshData(geometry, s); });
}

std::int32_t kyxAudio_GeometryWriteMeshFileObj(kyxAudioGeometry_* geometry, const char* path) {
  // Opened in text mode, unlike the binary form above, so a platform that translates line ends may
  // do so in this output.
  return writeMeshFile(geometry, path, "w",
                      [&](Preprocessor& p, const kyxAudioSerializer* s) { return p.writeMeshObj(geometry, s); });
}

std::int32_t kyxAudio_GeometryGetFlags(kyxAudioGeometry_* geometry, std::uint32_t* flags) {
  // The flag and user data calls test nothing themselves; a null geometry goes on to the shared
  // helpers.
  return getFlags(geometry, flags);
}

std::int32_t kyxAudio_GeometrySetFlags(kyxAudioGeometry_* geometry, std::uint32_t flags) {
  return setFlags(geometry, flags);
}

std::int32_t kyxAudio_GeometrySetFlag(kyxAudioGeometry_* geometry, std::uint32_t flag, std::int32_t enable) {
  return setFlag(geometry, flag, enable);
}

std::int32_t kyxAudio_GeometryGetUserData(kyxAudioGeometry_* geometry, void** userData) {
  return getUserData(geometry, userData);
}

std::int32_t kyxAudio_GeometrySetUserData(kyxAudioGeometry_* geometry, void* userData) {
  return setUserData(geometry, userData);
}

}  // namespace kyxa

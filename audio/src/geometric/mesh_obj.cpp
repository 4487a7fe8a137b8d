/*
 * Writes a mesh or a whole scene as Wavefront OBJ text through the caller's serializer. As in the
 * binary writer, the data is copied under locks first and formatted after they are released. The
 * scene dump lists the objects with a colour for each material, then a small marker for each
 * enabled listener and source. A running base number passes through all of these, because OBJ
 * faces count vertices from the start of the file. A failed write ends the dump with false, and
 * the text already sent stays with the caller.
 */
#include <cstdio>
#include <cstring>
#include <deque>
#include <new>
#include <vector>

#include "geometric/geometric_audio_context.h"
#include "geometric/mesh_copy.h"
#include "geometric/object_placement.h"

namespace kyxa {
namespace {

// One formatted item of at most 127 characters; false when formatting or writing fails.
template <class... Args>
bool put(const kyxAudioSerializer& s, const char* format, Args... args) {
  char line[128];
  // snprintf returns the length the full text would have had, so a result of 128 or more means it
  // was cut, and nothing is written. The largest float takes 46 characters with %f, so the
  // coordinate items fit easily.
  const int length = std::snprintf(line, sizeof(line), format, args...);
  return length >= 0 && std::size_t(length) < sizeof(line) && writeBytes(s, line, std::uint64_t(length));
}

bool putVertex(const kyxAudioSerializer& s, const float position[3], const float* colour) {
  if (!put(s, "v ")) return false;
  for (int a = 0; a < 3; ++a)
    if (!put(s, "%f ", double(position[a]))) return false;
  // A null colour skips the loop and leaves a plain position.
  for (int c = 0; colour && c < 3; ++c)
    if (!put(s, "%f ", double(colour[c]))) return false;
  return put(s, "\n");
}

bool putFace(const kyxAudioSerializer& s, const std::uint64_t corners[3], std::int64_t base) {
  if (!put(s, "f ")) return false;
  // OBJ numbers vertices from 1, so with a base of 1 corner 0 is written as 1; with a base of 9 it
  // is written as 9.
  for (int c = 0; c < 3; ++c)
    if (!put(s, "%d ", int(std::int64_t(corners[c]) + base))) return false;
  return put(s, "\n");
}

bool putHeader(const kyxAudioSerializer& s, std::size_t vertices, std::size_t triangles) {
  return put(s, "# Vertex Count: %zd\n# Triangle Count: %zd\n", vertices, triangles);
}

bool putMaterialComments(const kyxAudioSerializer& s, const MeshGeometryData& mesh) {
  struct Curve {
    const char* format;
    const FrequencyResponse Material::*curve;
  };
  // The member pointers let one loop print all three curves. Only the values are printed, with
  // their position in the curve and not their frequency.
  const Curve curves[] = {{"# Absorption - Index:%zd, Value: %f\n", &Material::absorption},
                          {"# Scattering - Index:%zd, Value: %f\n", &Material::scattering},
                          {"# Transmission - Index:%zd, Value: %f\n", &Material::transmission}};
  for (std::size_t m = 0; m < mesh.materialCopies.size(); ++m) {
    if (!put(s, "# Material Index : %d\n", int(m))) return false;
    for (const Curve& curve : curves) {
      const auto& points = (mesh.materialCopies[m].material.*curve.curve).points();
      for (std::size_t i = 0; i < points.size(); ++i)
        if (!put(s, curve.format, i, double(points[i].value))) return false;
    }
  }
  return true;
}

// An enabled object of a scene as its dump writes it, copied under the locks.
struct DumpedObject {
  MeshGeometryData mesh;
  Affine placement;
};

// What the scene dump writes, copied under the locks.
struct SceneDump {
  // A deque does not move its elements when it grows at the end, so the large mesh copies stay in
  // place.
  std::deque<DumpedObject> objects;
  std::vector<Transform> listeners, sources;
  float scale = 1.0f;
};

// Copies the enabled mesh objects, listeners and sources; false when memory is short.
bool copyScene(GeometricAudioContext& context, const kyxAudioScene_& scene, SceneDump& dump) {
  // Turns the markers' sizes into scene units: a unitScale of 0.5 gives 2, and the 0.2 side of a
  // marker becomes 0.4 long.
  dump.scale = 1.0f / scene.unitScale;
  try {
    for (const kyxAudioObject_* object : scene.objects) {
      if (!isEnabledMeshObject(object)) continue;
      DumpedObject& copy = dump.objects.emplace_back();
      worldPlacement(*object, copy.placement);
      if (!copyMeshForWriting(context, static_cast<const MeshGeometry*>(object->geometry)->mesh, copy.mesh))
        return false;
    }
    // Null entries and listeners whose lowest flag bit is clear are left out; the same goes for
    // the sources below.
    for (const kyxAudioListener_* listener : scene.listeners)
      if (listener && (listener->flags & 1u)) dump.listeners.push_back(listener->transform);
    for (const kyxAudioSource2_* source : scene.sources)
      if (source && (source->flags.load() & 1u)) dump.sources.push_back(source->transform);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// An enabled object's mesh in world space, each vertex coloured by its material.
bool putSceneObject(const kyxAudioSerializer& s, const DumpedObject& object, std::int64_t& base) {
  const MeshGeometryData& mesh = object.mesh;
  const std::size_t triangles = mesh.triangles.size();
  if (!putMaterialComments(s, mesh)) return false;
  if (!put(s, "# Vertex Count: %zd\n# Triangle Count: %zd\n# Material Count: %zd\n", mesh.vertexCount(), triangles,
           mesh.triangleMaterials.size()))
    return false;
  // This vector can throw std::bad_alloc, which writeSceneMeshObj catches.
  std::vector<std::uint32_t> vertexMaterial(mesh.vertexCount(), 0);
  // A vertex shared by triangles of different materials takes the material of the last one; a
  // vertex that no triangle uses keeps material 0.
  for (std::size_t t = 0; t < triangles; ++t)
    for (auto corner : mesh.triangles[t]) vertexMaterial[corner] = mesh.triangleMaterials[t];
  for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
    float world[3], colour[3];
    placePoint(object.placement, &mesh.vertices[3 * v], world);
    materialDebugColor(vertexMaterial[v], colour);
    if (!putVertex(s, world, colour)) return false;
  }
  for (std::size_t t = 0; t < triangles; ++t)
    if (!putFace(s, mesh.triangles[t].data(), base)) return false;
  // Advanced only after the faces, which need the number of this object's first vertex. From a
  // base of 1, an object with 8 vertices leaves 9 for the next.
  base += std::int64_t(mesh.vertexCount());
  return true;
}

// A small tetrahedron at a listener or source, pointing along its forward axis.
bool putMarker(const kyxAudioSerializer& s, const Transform& transform, float scale, std::int64_t& base) {
  const float* p = transform.columns[3];
  const float* x = transform.columns[0];
  const float* y = transform.columns[1];
  const float* z = transform.columns[2];
  float corners[4][3];
  for (int a = 0; a < 3; ++a) {
    // Corner 0 is the position itself. The other three lie 0.2 along negative z, 0.1 along x and
    // 0.05 along y, all times the scale; the unequal lengths let the axes be told apart.
    corners[0][a] = p[a];
    corners[1][a] = p[a] - 0.2f * scale * z[a];
    corners[2][a] = p[a] + 0.1f * scale * x[a];
    corners[3][a] = p[a] + 0.05f * scale * y[a];
  }
  if (!putHeader(s, 4, 3)) return false;
  for (const auto& corner : corners)
    if (!putVertex(s, corner, nullptr)) return false;
  // Only the three faces that meet at corner 0 are written; the side opposite it stays open, which
  // is why the header says 3 triangles.
  const std::uint64_t faces[3][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}};
  for (const auto& face : faces)
    if (!putFace(s, face, base)) return false;
  base += 4;
  return true;
}

}  // namespace

// Derives the colour from the index alone, so a material number has the same colour in every dump.
// The index seeds two 64-bit states, and each pass of the loop draws one channel from their sum
// and then mixes them. Unsigned arithmetic wraps, so any index is valid.
void materialDebugColor(std::uint64_t index, float colour[3]) {
  const std::uint64_t t = index * 0x14269271c07293ull;
  std::uint64_t s0 = t + 0x8c461b255e5b15a6ull;
  std::uint64_t s1 = t * 1664525ull - 0x4af9849c911acf33ull;
  // Both rotations used are between 1 and 63; a k of 0 would shift by 64, which is undefined.
  auto rotl = [](std::uint64_t v, int k) { return (v << k) | (v >> (64 - k)); };
  float draws[3];
  for (float& draw : draws) {
    const std::uint64_t r = s0 + s1;
    const std::uint64_t x = s1 ^ s0;
    s0 = rotl(s0, 55) ^ x ^ (x << 14);
    s1 = rotl(x, 36);
    // Puts 23 random bits under the exponent of 1.0, which gives a float from 1 up to but not
    // including 2. Bits of 0x400000 give 1.5, so u - 1 is 0.5 and the channel 0.55. The floor of
    // 0.1 keeps every channel above black.
    const std::uint32_t bits = 0x3f800000u | std::uint32_t(r & 0x7fffffu);
    float u;
    std::memcpy(&u, &bits, sizeof(u));
    draw = 0.1f + 0.9f * (u - 1.0f);
  }
  colour[0] = draws[2];  // drawn blue, green, red
  colour[1] = draws[1];
  colour[2] = draws[0];
}

bool GeometricAudioContext::GeometricAudioMeshPreprocessor::writeMeshObj(kyxAudioGeometry_* geometry,
                                                                         const kyxAudioSerializer* serializer) {
  if (!geometry || geometry->type != KYX_AUDIO_GEOMETRY_MESH || !serializer || !serializer->write) return false;
  MeshGeometryData mesh;
  {
    Mutex& lock = geometry->context->geometryLock();
    lock.lock();
    MutexUnlockGuard unlock(lock);
    if (!copyMeshForWriting(*geometry->context, static_cast<const MeshGeometry*>(geometry)->mesh, mesh)) return false;
  }
  if (!putHeader(*serializer, mesh.vertexCount(), mesh.triangles.size())) return false;
  for (std::size_t v = 0; v < mesh.vertexCount(); ++v)
    if (!putVertex(*serializer, &mesh.vertices[3 * v], nullptr)) return false;
  // The file holds a single mesh, so the base stays at 1 throughout. The vertices are written in
  // the geometry's own space, with no object placement.
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t)
    if (!putFace(*serializer, mesh.triangles[t].data(), 1)) return false;
  return true;
}

bool GeometricAudioContext::GeometricAudioMeshPreprocessor::writeSceneMeshObj(kyxAudioScene_* scene,
                                                                              const kyxAudioSerializer* serializer) {
  if (!scene || scene->context != context_ || !serializer || !serializer->write) return false;
  SceneDump dump;
  {
    const GeometryPublishLock locks(*context_);  // the snapshot refreshes the material copies
    if (!copyScene(*context_, *scene, dump)) return false;
  }
  const kyxAudioSerializer& s = *serializer;
  // Starts at 1 for OBJ numbering and is moved on by each object and marker, so the sections must
  // be written one after another with this same variable.
  std::int64_t base = 1;
  try {
    if (!put(s, "# Objects\n")) return false;
    for (const DumpedObject& object : dump.objects)
      if (!putSceneObject(s, object, base)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!put(s, "# Listeners\n")) return false;
  for (const Transform& transform : dump.listeners)
    if (!putMarker(s, transform, dump.scale, base)) return false;
  if (!put(s, "# Sources\n")) return false;
  for (const Transform& transform : dump.sources)
    if (!putMarker(s, transform, dump.scale, base)) return false;
  return true;
}

}  // namespace kyxa

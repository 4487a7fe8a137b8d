/*
 * Checks how meshes leave the preprocessor and come back: as a binary mesh file, as OBJ text of a
 * mesh or a whole scene, and as copies in caller buffers. The fixture uploads a small mesh, writes
 * it into an in-memory sink and reads such bytes back through a memory stream. Reads are judged by
 * the geometry's mesh record, which a good file fills and a malformed one must leave as it was.
 * The scene test depends on the order in which objects are added, since vertex numbers run on from
 * mesh to mesh.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "geometric/geometric_audio_context.h"
#include "built_paths.h"

namespace {

using kyxa::GeometricAudioContext;
using kyxa::MeshGeometryData;

// A serializer that appends what is written to a byte string.
struct Sink {
  std::string bytes;
  // The callback captures nothing, so it finds its byte string through the user pointer. That
  // pointer is this object's address: a copied Sink would still append to the original.
  kyxAudioSerializer serializer{nullptr,
                                [](void* user, const void* source, std::uint64_t count) -> std::uint64_t {
                                  static_cast<Sink*>(user)->bytes.append(static_cast<const char*>(source), count);
                                  return count;
                                },
                                nullptr, this};
};

// Members are initialized in order, so the context must stay first: the preprocessor reference and
// the material slot both come out of it.
struct MeshFileFixture : ::testing::Test {
  GeometricAudioContext context{nullptr};
  kyxa::GeometricAudioContext::GeometricAudioMeshPreprocessor& preprocessor = context.meshPreprocessor();
  kyxAudioMaterial_* material = context.materials().slot(context.materials().acquire(&context));

  // Two groups over four vertices: a quad with the context's material and a bare triangle.
  kyxAudioGeometry_* makeMesh(float shift = 0.0f) {
    kyxAudioGeometry_* geometry = context.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
    // Vertex 3 is raised to z = 0.5, so the quad's halves (0, 1, 2) and (2, 3, 0) do not share a
    // plane.
    const float vertices[] = {shift, 0, 0, shift + 1, 0, 0, shift + 1, 1, 0, shift, 1, 0.5f};
    const std::uint32_t indices[] = {0, 1, 2, 3, 1, 2, 3};
    // A group gives its first index, face count, face type (1 for quads, 0 for triangles) and
    // material. The second group starts at index 4, just past the quad's four, and reads (1, 2,
    // 3).
    const kyxAudioMeshGroup groups[] = {{0, 1, 1, material}, {4, 1, 0, nullptr}};
    kyxAudioMesh mesh{};
    mesh.vertices = {vertices, 0, 4, 0, KYX_AUDIO_SCALAR_FLOAT32};
    mesh.indices = {indices, 0, 7, KYX_AUDIO_SCALAR_UINT32};
    mesh.groups = groups;
    mesh.groupCount = 2;
    EXPECT_TRUE(preprocessor.uploadMesh(geometry, &mesh));
    return geometry;
  }
  static MeshGeometryData& data(kyxAudioGeometry_* geometry) { return static_cast<kyxa::MeshGeometry*>(geometry)->mesh; }
  bool read(kyxAudioGeometry_* geometry, const std::string& bytes) {
    kyxa::MemoryStream stream{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 0};
    const kyxAudioSerializer serializer = kyxa::memorySerializer(stream);
    return preprocessor.readMeshData(geometry, &serializer);
  }
  std::string written(kyxAudioGeometry_* geometry) {
    Sink sink;
    EXPECT_TRUE(preprocessor.writeMeshData(geometry, &sink.serializer));
    return sink.bytes;
  }
};

TEST_F(MeshFileFixture, AMeshRoundTripsThroughItsFile) {
  material->absorption.setPoint(250.0f, 0.4f);
  kyxAudioGeometry_* original = makeMesh();
  const std::string bytes = written(original);
  // The explicit length of 16 keeps the zero bytes, at which a plain literal would end. The magic
  // fills bytes 0 to 7, and the version, 1, is at byte 10.
  EXPECT_EQ(bytes.substr(0, 16), std::string("KYXAMESH\0\0\1\0\0\0\0\0", 16));
  kyxAudioGeometry_* copy = context.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
  ASSERT_TRUE(read(copy, bytes));
  const MeshGeometryData &a = data(original), &b = data(copy);
  EXPECT_EQ(b.ready.load(), 1u);
  EXPECT_EQ(b.version, 1u);
  EXPECT_EQ(b.areas.version(), 1u);  // built with the mesh, as by an upload
  EXPECT_FLOAT_EQ(b.areas.totalArea(), a.areas.totalArea());
  ASSERT_EQ(b.vertices.size(), a.vertices.size());
  EXPECT_EQ(std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(float)), 0);
  ASSERT_EQ(b.triangles.size(), 3u);
  for (std::size_t t = 0; t < 3; ++t) {
    EXPECT_EQ(b.triangles[t], a.triangles[t]);
    EXPECT_EQ(b.triangleMaterials[t], a.triangleMaterials[t]);
  }
  ASSERT_EQ(b.materialCopies.size(), 2u);
  for (std::size_t m = 0; m < 2; ++m) {
    const kyxa::Material &x = a.materialCopies[m].material, &y = b.materialCopies[m].material;
    EXPECT_EQ(y.absorption.points().size(), x.absorption.points().size());
    EXPECT_EQ(y.absorption.evaluate(250.0f), x.absorption.evaluate(250.0f));
    EXPECT_EQ(y.medium.attenuation.points().size(), x.medium.attenuation.points().size());
    EXPECT_EQ(y.medium.speedOfSound, x.medium.speedOfSound);
    EXPECT_EQ(b.groupMaterials[m], &y);  // read materials are their own group materials
  }
  EXPECT_EQ(written(copy), bytes);

  kyxAudioGeometry_* empty = context.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
  EXPECT_EQ(written(empty).substr(16), std::string(12, '\0'));
  kyxAudioGeometry_* sphere = context.createGeometry(KYX_AUDIO_GEOMETRY_SPHERE);
  Sink refused;
  EXPECT_FALSE(preprocessor.writeMeshData(sphere, &refused.serializer));
  EXPECT_TRUE(refused.bytes.empty());
}

// Each case damages one good file and reads it into a geometry that already holds a mesh. The
// target is shifted by 5, so its first x is 5 where the file's is 0, and replaced vertices would
// show.
TEST_F(MeshFileFixture, MalformedFilesLeaveTheGeometryAsItWas) {
  const std::string good = written(makeMesh());
  kyxAudioGeometry_* target = makeMesh(5.0f);
  const float firstX = data(target).vertices[0];
  auto patched = [&](std::size_t at, std::uint32_t value) {
    std::string bytes = good;
    std::memcpy(&bytes[at], &value, sizeof(value));
    return bytes;
  };
  // The body opens with 12 bytes of counts, the vertex count first. Four vertices of 12 bytes
  // follow, which puts the first triangle at byte 16 + 12 + 48 = 76. Its three indices take 12
  // bytes, and its material index comes next, at byte 88.
  constexpr std::size_t kBody = 16, kTriangles = kBody + 12 + 4 * 12;
  struct Case {
    const char* name;
    std::string bytes;
  };
  // With four vertices, index 4 is the first one out of range, and with two materials so is
  // material 2. A count of 100000 vertices would need 1.2 million bytes, far more than the file
  // has.
  const Case cases[] = {
      {"empty", ""},
      {"header only", good.substr(0, 16)},
      {"cut in the vertices", good.substr(0, kBody + 20)},
      {"cut in the triangles", good.substr(0, kTriangles + 8)},
      {"cut in the materials", good.substr(0, good.size() - 5)},
      {"wrong magic", "KYXBMESH" + good.substr(8)},
      {"version 2", patched(10, 2)},
      {"version 3", patched(10, 3)},
      {"index beyond the vertices", patched(kTriangles, 4)},
      {"material beyond the list", patched(kTriangles + 12, 2)},
      {"too many vertices", patched(kBody, 0x10000000)},
      {"vertex count beyond the bytes", patched(kBody, 100000)},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(read(target, c.bytes)) << c.name;
    const MeshGeometryData& mesh = data(target);
    EXPECT_EQ(mesh.ready.load(), 1u) << c.name;
    EXPECT_EQ(mesh.version, 1u) << c.name;
    EXPECT_EQ(mesh.vertices[0], firstX) << c.name;
    EXPECT_EQ(mesh.materialCopies.size(), 2u) << c.name;
  }
}

// OBJ indices start at 1, so triangle (0, 1, 2) becomes f 1 2 3. The v and f lines end in a space
// before the newline.
TEST_F(MeshFileFixture, ObjDumpsAreExactText) {
  kyxAudioGeometry_* geometry = context.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
  const float vertices[] = {0, 0, 0, 1.5f, 0, 0, 0, -2, 0.25f};
  const std::uint8_t indices[] = {0, 1, 2};
  const kyxAudioMeshGroup group{0, 1, 0, nullptr};
  kyxAudioMesh mesh{};
  mesh.vertices = {vertices, 0, 3, 0, KYX_AUDIO_SCALAR_FLOAT32};
  mesh.indices = {indices, 0, 3, KYX_AUDIO_SCALAR_UINT8};
  mesh.groups = &group;
  mesh.groupCount = 1;
  ASSERT_TRUE(preprocessor.uploadMesh(geometry, &mesh));
  Sink sink;
  ASSERT_TRUE(preprocessor.writeMeshObj(geometry, &sink.serializer));
  EXPECT_EQ(sink.bytes,
            "# Vertex Count: 3\n# Triangle Count: 1\n"
            "v 0.000000 0.000000 0.000000 \nv 1.500000 0.000000 0.000000 \nv 0.000000 -2.000000 0.250000 \n"
            "f 1 2 3 \n");
}

TEST_F(MeshFileFixture, SceneDumpsNumberTheirMeshesAndMarkersInOrder) {
  kyxAudioScene_* scene = context.createScene(nullptr);
  auto add = [&](kyxAudioGeometry_* geometry) {
    kyxAudioObject_* object = context.createObject(nullptr);
    object->geometry = geometry;
    scene->objects.push_back(object);
    return object;
  };
  add(makeMesh());
  add(context.createGeometry(KYX_AUDIO_GEOMETRY_SPHERE));  // skipped
  add(nullptr);                                             // skipped
  kyxAudioGeometry_* disabled = makeMesh();
  disabled->flags = 2;
  add(disabled);  // skipped
  kyxAudioObject_* moved = add(makeMesh());
  // Column 3 holds the translation, so this mesh's vertex 1, at x = 1, is dumped at x = 11.
  moved->transform.columns[3][0] = 10;
  kyxAudioListener_* listener = context.listeners().slot(context.listeners().acquire(&context));
  scene->listeners.push_back(listener);

  Sink sink;
  ASSERT_TRUE(preprocessor.writeSceneMeshObj(scene, &sink.serializer));
  const std::string& text = sink.bytes;
  EXPECT_EQ(text.rfind("# Objects\n# Material Index : 0\n# Absorption - Index:0, Value: 0.100000\n", 0), 0u);
  EXPECT_NE(text.find("# Vertex Count: 4\n# Triangle Count: 3\n# Material Count: 3\n"), std::string::npos);
  // Numbering runs on through the text: the first mesh takes 1 to 4, the second 5 to 8, and the
  // listener's marker starts at 9. Skipped objects use up no numbers.
  EXPECT_NE(text.find("f 1 2 3 \n"), std::string::npos);
  EXPECT_NE(text.find("f 5 6 7 \nf 7 8 5 \nf 6 7 8 \n"), std::string::npos);  // the second mesh from 5
  EXPECT_NE(text.find("v 11.000000 0.000000 0.000000 "), std::string::npos);
  const std::size_t listeners = text.find("# Listeners\n");
  ASSERT_NE(listeners, std::string::npos);
  EXPECT_EQ(text.substr(listeners + 12, 38), "# Vertex Count: 4\n# Triangle Count: 3\n");
  EXPECT_NE(text.find("v 0.000000 0.000000 -0.200000 \n", listeners), std::string::npos);
  EXPECT_NE(text.find("f 9 10 11 \n", listeners), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 10), "# Sources\n");
  float colour[3];
  kyxa::materialDebugColor(0, colour);
  for (float c : colour) EXPECT_TRUE(c >= 0.1f && c <= 1.0f);
  char line[64];
  // Formatted the way the dump prints it, since the text holds rounded decimals and not the floats
  // themselves.
  std::snprintf(line, sizeof(line), "%f %f %f \n", double(colour[0]), double(colour[1]), double(colour[2]));
  EXPECT_NE(text.find(line), std::string::npos);

  std::uint32_t vertexCount = 0, triangleCount = 0;
  ASSERT_TRUE(preprocessor.getSceneMesh(scene, nullptr, &vertexCount, nullptr, &triangleCount));
  EXPECT_EQ(vertexCount, 8u);
  EXPECT_EQ(triangleCount, 6u);
  std::vector<float> world(3 * vertexCount);
  std::vector<std::uint32_t> indices(3 * triangleCount);
  ASSERT_TRUE(preprocessor.getSceneMesh(scene, world.data(), &vertexCount, indices.data(), &triangleCount));
  // Float 12 is the x of vertex 4, the moved mesh's first, in world space. Index 9 opens triangle
  // 3, whose local vertex 0 became 4; unlike the OBJ text, these indices start at 0.
  EXPECT_EQ(world[12], 10.0f);
  EXPECT_EQ(indices[9], 4u);

  Sink merged;
  ASSERT_TRUE(preprocessor.writeSceneMeshInternal(scene, &merged.serializer));
  kyxAudioGeometry_* whole = context.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
  ASSERT_TRUE(read(whole, merged.bytes));
  EXPECT_EQ(data(whole).vertexCount(), 8u);
  EXPECT_EQ(data(whole).materialCopies.size(), 4u);
  // The two material lists are joined without merging, 2 + 2 = 4, so material 1 of the second mesh
  // becomes 1 + 2 = 3.
  EXPECT_EQ(data(whole).triangleMaterials[5], 3u);
  EXPECT_EQ(data(whole).vertices[12], 10.0f);
}

TEST_F(MeshFileFixture, GetMeshCopiesUpToTheCapacities) {
  kyxAudioGeometry_* geometry = makeMesh();
  float vertices[12];
  std::uint32_t indices[9];
  // Each count goes in as a capacity and comes out as the number copied: 2 of the 4 vertices, and
  // all 3 triangles.
  std::uint32_t vertexCount = 2, triangleCount = 9;
  ASSERT_TRUE(preprocessor.getMesh(geometry, vertices, &vertexCount, indices, &triangleCount));
  EXPECT_EQ(vertexCount, 2u);
  EXPECT_EQ(triangleCount, 3u);
  EXPECT_EQ(vertices[3], 1.0f);
  vertexCount = 0;
  EXPECT_FALSE(preprocessor.getMesh(geometry, nullptr, &vertexCount, nullptr, nullptr));  // no triangle count
  // The full vertex count is reported even though the call failed for want of a triangle count.
  EXPECT_EQ(vertexCount, 4u);
  EXPECT_FALSE(preprocessor.getMesh(geometry, nullptr, nullptr, nullptr, &triangleCount));
  GeometricAudioContext other(nullptr);
  EXPECT_FALSE(other.meshPreprocessor().getMesh(geometry, nullptr, &vertexCount, nullptr, &triangleCount));
}

// A file whose vertices include one that is not a number: its triangles' search tree
// must still bin every triangle (the sanitizer build stopped at the conversion).
TEST_F(MeshFileFixture, AVertexThatIsNotANumberStillBuildsTheSearchTree) {
  std::ifstream file(testkit::builtPath(GEOMETRIC_FUZZ_FINDINGS "/not_a_number_vertex.mesh"), std::ios::binary);
  ASSERT_TRUE(file);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  kyxAudioGeometry_* geometry = context.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
  // The new variable already hides the member function inside its own initializer, hence the
  // explicit this.
  const bool read = this->read(geometry, bytes);
  // The file may be accepted or refused; what must hold is that the mesh is ready exactly when the
  // read succeeded.
  EXPECT_EQ(data(geometry).ready.load(), read ? 1u : 0u);
  EXPECT_TRUE(context.destroyGeometry(geometry));
}

}  // namespace

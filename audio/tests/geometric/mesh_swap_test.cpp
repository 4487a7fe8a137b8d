// Uploads and mesh reads prepare the new mesh apart and swap it into the geometry's
// record: casts see the new mesh as soon as the call returns, a swap between a full
// publish and its stage leaves the stage a whole mesh, and a build that fails leaves
// the previous mesh in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometric/geometric_audio_context.h"
#include "geometric/mesh_swap.h"
#include "geometric/serializer.h"
#include "pool_blocker.h"

namespace {

using kyxa::GeometricAudioContext;
using kyxa::MeshGeometryData;

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A square of n x n quads in the plane z = height, from -size to size in x and y.
struct Grid {
  std::vector<float> vertices;
  std::vector<std::uint32_t> indices;
  Grid(int n, float size, float height) {
    for (int y = 0; y <= n; ++y)
      for (int x = 0; x <= n; ++x)
        vertices.insert(vertices.end(), {size * (2.0f * float(x) / float(n) - 1), size * (2.0f * float(y) / float(n) - 1),
                                         height});
    const auto at = [n](int x, int y) { return std::uint32_t(y * (n + 1) + x); };
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) indices.insert(indices.end(), {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)});
  }
  std::uint64_t quads() const { return indices.size() / 4; }
  // The grid as one group of quads with the group's material.
  kyxAudioMesh describe(const kyxAudioMeshGroup& group) const {
    kyxAudioMesh mesh{};
    mesh.vertices = {vertices.data(), 0, vertices.size() / 3, 0, KYX_AUDIO_SCALAR_FLOAT32};
    mesh.indices = {indices.data(), 0, indices.size(), KYX_AUDIO_SCALAR_UINT32};
    mesh.groups = &group;
    mesh.groupCount = 1;
    return mesh;
  }
};

// Answers the hook's verdict for every staged build while installed.
class BuildVerdict {
 public:
  explicit BuildVerdict(bool (*verdict)()) { kyxa::meshBuildHook = verdict; }
  ~BuildVerdict() { kyxa::meshBuildHook = nullptr; }
  BuildVerdict(const BuildVerdict&) = delete;
  BuildVerdict& operator=(const BuildVerdict&) = delete;
};

struct SwapFixture : ::testing::Test {
  GeometricAudioContext context{nullptr};
  kyxAudioScene_* scene = context.createScene(nullptr);
  kyxAudioGeometry_* geometry = context.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
  MeshGeometryData& data = static_cast<kyxa::MeshGeometry*>(geometry)->mesh;
  kyxAudioMaterial_* first = newMaterial();
  kyxAudioMaterial_* second = newMaterial();
  Grid wide{1, 5, 0};     // two triangles
  Grid dense{20, 1, 0};   // 800 triangles inside the wide square's bounds

  void SetUp() override {
    kyxAudioObject_* object = context.createObject(nullptr);
    object->geometry = geometry;
    object->transform.write(kIdentity);
    scene->objects.push_back(object);
    ASSERT_TRUE(upload(wide, first));
    ASSERT_TRUE(context.updateScene(0.0, scene));
  }
  kyxAudioMaterial_* newMaterial() { return context.materials().slot(context.materials().acquire(&context)); }
  bool upload(const Grid& grid, kyxAudioMaterial_* material) {
    const kyxAudioMeshGroup group{0, grid.quads(), 1, material};
    const kyxAudioMesh mesh = grid.describe(group);
    return context.meshPreprocessor().uploadMesh(geometry, &mesh);
  }
  // A ray straight down on the plane's point (x, y).
  kyxAudioRayData castDown(float x, float y) {
    kyxAudioRayData ray{};
    const float origin[3] = {x, y, 5}, down[3] = {0, 0, -1};
    for (int a = 0; a < 3; ++a) ray.origin[a] = origin[a], ray.direction[a] = down[a];
    ray.maximumDistance = 100;
    ray.hitPrimitive = -1;
    context.traceRayFirstHit(scene, &ray);
    return ray;
  }
  // The cast hits a triangle of the mesh uploaded last, named by the geometry, with
  // the group's material.
  void expectHitOn(const Grid& grid, kyxAudioMaterial_* material) {
    const kyxAudioRayData ray = castDown(0.3f, -0.2f);
    ASSERT_EQ(ray.hitGeometry, geometry);
    EXPECT_LT(std::uint64_t(ray.hitPrimitive), 2 * grid.quads());
    EXPECT_NEAR(ray.maximumDistance, 5.0f, 1e-4f);
    EXPECT_EQ(context.getRayMaterial(scene, &ray), material);
    EXPECT_EQ(data.triangles.size(), 2 * grid.quads());
  }
};

TEST_F(SwapFixture, CastsAfterAnUploadHitTheNewMeshBeforeTheNextUpdate) {
  expectHitOn(wide, first);
  ASSERT_TRUE(upload(dense, second));
  expectHitOn(dense, second);  // the scene's hierarchy still holds the geometry's record
  ASSERT_TRUE(context.updateScene(0.1, scene));
  expectHitOn(dense, second);
}

TEST_F(SwapFixture, ASwapBetweenAFullPublishAndItsStageLeavesTheStageAWholeMesh) {
  kyxa::oracle::PoolBlocker blocker;
  blocker.holdPool(context.updatePool());
  ASSERT_TRUE(context.updateSceneAsync(1.0, scene));  // full: its stage waits behind the blocker
  ASSERT_EQ(scene->update.inFlight.load(), 1u);
  ASSERT_TRUE(upload(dense, second));  // lands between the publish and the stage
  blocker.release = true;
  context.finishSceneUpdate(scene);
  EXPECT_EQ(scene->update.inFlight.load(), 0u);
  ASSERT_TRUE(context.updateScene(0.1, scene));
  expectHitOn(dense, second);
}

TEST_F(SwapFixture, AFailedBuildKeepsThePreviousMesh) {
  std::string file;  // the dense mesh as a mesh file
  {
    GeometricAudioContext other(nullptr);
    kyxAudioGeometry_* source = other.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
    const kyxAudioMeshGroup group{0, dense.quads(), 1, nullptr};
    const kyxAudioMesh mesh = dense.describe(group);
    ASSERT_TRUE(other.meshPreprocessor().uploadMesh(source, &mesh));
    const kyxAudioSerializer sink{nullptr,
                                  [](void* user, const void* bytes, std::uint64_t count) -> std::uint64_t {
                                    static_cast<std::string*>(user)->append(static_cast<const char*>(bytes), count);
                                    return count;
                                  },
                                  nullptr, &file};
    ASSERT_TRUE(other.meshPreprocessor().writeMeshData(source, &sink));
  }
  struct Case {
    const char* name;
    bool (*replace)(SwapFixture& f, const std::string& file);
  };
  const Case cases[] = {
      {"upload", [](SwapFixture& f, const std::string&) { return f.upload(f.dense, f.second); }},
      {"mesh read",
       [](SwapFixture& f, const std::string& bytes) {
         kyxa::MemoryStream stream{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 0};
         const kyxAudioSerializer serializer = kyxa::memorySerializer(stream);
         return f.context.meshPreprocessor().readMeshData(f.geometry, &serializer);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      const BuildVerdict failing([] { return false; });  // as when the hierarchy's memory runs out
      EXPECT_FALSE(c.replace(*this, file));
    }
    EXPECT_EQ(data.ready.load(), 1u);
    EXPECT_EQ(data.version, 1u);
    EXPECT_EQ(data.materialCopies.size(), 1u);
    expectHitOn(wide, first);
    ASSERT_TRUE(context.updateScene(0.1, scene));
    expectHitOn(wide, first);
  }
  EXPECT_TRUE(cases[1].replace(*this, file));  // the same read goes through without the failure
  EXPECT_EQ(data.version, 2u);
  EXPECT_EQ(data.triangles.size(), 2 * dense.quads());
}

}  // namespace

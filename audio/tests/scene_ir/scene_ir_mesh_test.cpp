// The scene mesh that scene impulse-response placement prepares: gathered from the
// scene's objects with each triangle's material, so that the collapse keeps the
// borders between materials.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "geometric/scene_ir_edges.h"
#include "tracing/meshed_scene.h"

namespace {

using namespace kyxa;

// A 4 m floor of 8 x 8 quads cut along x = 0: its triangles on one side.
TestMesh floorHalf(bool left) {
  const TestMesh floor = flatFloor(4.0f, 8);
  TestMesh half;
  half.positions = floor.positions;
  for (std::uint32_t t = 0; t < floor.triangleCount(); ++t) {
    const std::uint32_t* corners = &floor.triangles[3 * t];
    float x = 0;
    for (int c = 0; c < 3; ++c) x += floor.positions[4 * corners[c]];
    if ((x < 0) == left) half.addTriangle(corners[0], corners[1], corners[2]);
  }
  return half;
}

struct GatheredSceneMesh : ::testing::Test, kyxa::testing::MeshedScene {
  // Uploads the halves as one mesh geometry, one group and material each, placed at
  // the origin.
  void addObject(const std::vector<TestMesh>& groups) {
    TestMesh mesh;
    std::vector<kyxAudioMeshGroup> described;
    for (const TestMesh& group : groups) {
      described.push_back({mesh.triangles.size(), group.triangleCount(), 0, context.createMaterial()});
      mesh.append(group);
    }
    kyxAudioGeometry_* geometry = context.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
    geometries.push_back(geometry);
    kyxAudioMesh description{};
    description.vertices = {mesh.positions.data(), 0, mesh.vertexCount(), 16, KYX_AUDIO_SCALAR_FLOAT32};
    description.indices = {mesh.triangles.data(), 0, mesh.triangles.size(), KYX_AUDIO_SCALAR_UINT32};
    description.groups = described.data();
    description.groupCount = described.size();
    ASSERT_TRUE(context.meshPreprocessor().uploadMesh(geometry, &description));
    kyxAudioObject_* object = context.createObject(nullptr);
    object->geometry = geometry;
    scene->objects.push_back(object);
    objects.push_back(object);
  }
};

// A floor of two materials, as one mesh of two groups or as two meshes of one group
// each: every triangle left after the collapse lies on one side of the border and
// carries that side's material.
TEST_F(GatheredSceneMesh, FloorOfTwoMaterialsKeepsItsBorder) {
  const TestMesh left = floorHalf(true), right = floorHalf(false);
  for (bool oneMesh : {true, false}) {
    SCOPED_TRACE(oneMesh ? "one mesh, two groups" : "two meshes");
    for (kyxAudioObject_* object : objects) context.destroyObject(object);
    objects.clear();
    scene->objects.clear();
    if (oneMesh) {
      addObject({left, right});
    } else {
      addObject({left});
      addObject({right});
    }
    kyxa::SceneIRMesh gathered;
    ASSERT_TRUE(prepareSceneIRMesh(context, *scene, nullptr, gathered));
    const math::EditableMesh& mesh = gathered.mesh;
    std::uint32_t live = 0;
    for (std::uint32_t t = 0; t < mesh.triangleCount(); ++t) {
      const math::EditableMesh::Triangle& triangle = mesh.triangle(t);
      if (!triangle.live()) continue;
      ++live;
      float lo = 1e9f, hi = -1e9f;
      for (std::uint32_t v : triangle.i) {
        lo = std::min(lo, mesh.position(v).x);
        hi = std::max(hi, mesh.position(v).x);
      }
      EXPECT_TRUE(hi <= 1e-5f || lo >= -1e-5f) << "triangle " << t << " crosses the border";
      EXPECT_EQ(triangle.material, hi <= 1e-5f ? 0 : 1) << "triangle " << t;
    }
    EXPECT_LT(live, left.triangleCount() + right.triangleCount());  // the halves did collapse
  }
}

}  // namespace

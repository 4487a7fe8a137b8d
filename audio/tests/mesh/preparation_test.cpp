#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "mesh_simplification/editable_mesh.h"
#include "platform/thread_pool.h"
#include "support/allocation_hooks.h"
#include "support/mesh_checks.h"
#include "support/mesh_preparation.h"
#include "support/test_geometry.h"

namespace {

// The preparation with 1 (serial), 2 and 4 mesh workers.
class Preparation : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    pool_.setThreadCount(std::uint64_t(GetParam()), false);
    ASSERT_TRUE(pool_.start());
    settings_.meshWorkers = &pool_;
  }
  void TearDown() override { pool_.stop(); }

  kyxa::ThreadPool pool_{"KYXA MeshWorker"};
  PreparationSettings settings_;
};

TEST_P(Preparation, DenseBoxComesDownToAFewDozenClosedTriangles) {
  const float lo[3] = {-1, -2, -0.5f}, hi[3] = {3, 2, 1.5f};
  const TestMesh box = closedBox(lo, hi, 91);
  ASSERT_GT(box.triangleCount(), 99000u);
  kyxa::MeshData out;
  ASSERT_TRUE(prepareMesh(box, settings_, out));
  EXPECT_LE(out.triangles.size(), 60u);
  EXPECT_GE(out.triangles.size(), 12u);
  for (const auto& [edge, uses] : edgeUses(out)) EXPECT_EQ(uses, 2) << edge.first << "-" << edge.second;
  for (int corner = 0; corner < 8; ++corner) {
    const float p[3] = {corner & 1 ? hi[0] : lo[0], corner & 2 ? hi[1] : lo[1], corner & 4 ? hi[2] : lo[2]};
    EXPECT_TRUE(hasVertexNear(out, p, 1e-5f)) << corner;
  }
}

TEST_P(Preparation, IcosphereStaysWithinTheErrorAndTurnsNoNormalFar) {
  const float radius = 2.0f;
  const TestMesh sphere = icosphere(radius, 63);
  ASSERT_GT(sphere.triangleCount(), 79000u);
  settings_.maxError = 0.02f;
  kyxa::MeshData out;
  ASSERT_TRUE(prepareMesh(sphere, settings_, out));
  EXPECT_LT(out.triangles.size(), sphere.triangleCount() / 4);
  const float edge = icosphereLongestEdge(radius, 63);
  const float sagitta = radius - std::sqrt(radius * radius - edge * edge / 3);
  for (std::uint64_t v = 0; v < out.vertexCount(); ++v) {
    const auto p = vertexOf(out, v);
    const float r = std::hypot(p[0], p[1], p[2]);
    EXPECT_LE(r, radius + settings_.maxError + 1e-4f);
    EXPECT_GE(r, radius - sagitta - settings_.maxError - 1e-4f);
  }
  // Every triangle faces outwards within 20 degrees, plus the angle one input facet spans.
  const float limit = std::cos(20.0f * 0.017453292f + edge / radius);
  for (std::size_t t = 0; t < out.triangles.size(); ++t) {
    const auto n = triangleNormalOf(out, t);
    float c[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
      const auto p = vertexOf(out, out.triangles[t][k]);
      for (int a = 0; a < 3; ++a) c[a] += p[a] / 3;
    }
    const float l = std::hypot(c[0], c[1], c[2]);
    EXPECT_GT((n[0] * c[0] + n[1] * c[1] + n[2] * c[2]) / l, limit) << t;
  }
}

TEST_P(Preparation, OpenBordersAndMaterialBordersStayInPlace) {
  TestMesh floor = flatFloor(4.0f, 40);
  for (std::uint32_t t = 0; t < floor.triangleCount(); ++t) {
    const float x = floor.positions[4 * floor.triangles[3 * t]] + floor.positions[4 * floor.triangles[3 * t + 1]] +
                    floor.positions[4 * floor.triangles[3 * t + 2]];
    floor.materials[t] = x < 0 ? 0 : 1;  // two materials meeting along x = 0
  }
  kyxa::MeshData out;
  ASSERT_TRUE(prepareMesh(floor, settings_, out));
  EXPECT_LT(out.triangles.size(), floor.triangleCount() / 4);
  for (std::uint32_t i = 0; i <= 40; ++i) {
    const float s = -2.0f + 0.1f * float(i);
    const float border[4][3] = {{s, -2, 0}, {s, 2, 0}, {-2, s, 0}, {2, s, 0}};
    for (const auto& p : border) EXPECT_TRUE(hasVertexNear(out, p, 1e-5f)) << p[0] << "," << p[1];
    const float seam[3] = {0, s, 0};
    EXPECT_TRUE(hasVertexNear(out, seam, 1e-5f)) << s;
  }
}

// A patch of another material as small as one quad of the floor stays whole: the
// collapse of its diagonal would take both of its triangles, and with them the
// patch, though every other triangle at its corners is of the floor's material.
TEST_P(Preparation, AOneQuadPatchOfAnotherMaterialKeepsItsArea) {
  TestMesh floor = flatFloor(4.0f, 40);
  const std::uint32_t cell = 2 * (20 * 40 + 20);  // the quad with its low corner at (0, 0)
  floor.materials[cell] = floor.materials[cell + 1] = 1;
  kyxa::MeshData out;
  ASSERT_TRUE(prepareMesh(floor, settings_, out));
  EXPECT_LT(out.triangles.size(), floor.triangleCount() / 4);
  double patch = 0.0;
  for (std::size_t t = 0; t < out.triangles.size(); ++t) {
    if (out.triangleMaterials[t] != 1) continue;
    const auto a = vertexOf(out, out.triangles[t][0]), b = vertexOf(out, out.triangles[t][1]),
               c = vertexOf(out, out.triangles[t][2]);
    patch += 0.5 * std::fabs(double(b[0] - a[0]) * (c[1] - a[1]) - double(b[1] - a[1]) * (c[0] - a[0]));
  }
  EXPECT_NEAR(patch, 0.01, 1e-6);
  const float corners[4][3] = {{0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}, {0.1f, 0.1f, 0}};
  for (const auto& corner : corners) EXPECT_TRUE(hasVertexNear(out, corner, 1e-5f)) << corner[0] << "," << corner[1];
}

TEST_P(Preparation, CrackedTerrainEndsWithoutInnerBoundaryEdges) {
  const TestMesh terrain = crackedTerrain(6, 1.0f, 3);
  kyxa::MeshData out;
  ASSERT_TRUE(prepareMesh(terrain, settings_, out));
  for (const auto& [edge, uses] : edgeUses(out)) {
    if (uses == 2) continue;
    const auto a = vertexOf(out, edge.first), b = vertexOf(out, edge.second);
    auto onOutline = [](const std::array<float, 3>& p) {
      return p[0] < 1e-5f || p[1] < 1e-5f || p[0] > 6 - 1e-5f || p[1] > 6 - 1e-5f;
    };
    EXPECT_EQ(uses, 1);
    EXPECT_TRUE(onOutline(a) && onOutline(b)) << a[0] << "," << a[1] << " " << b[0] << "," << b[1];
  }
}

// The scene's mesh for placing impulse-response points joins what its objects' meshes
// hold apart: a box whose six faces meet at vertices of their own comes out closed
// (a seam left open would be a border with no edge shared by two triangles), and
// collapsed within 0.1 scene units (a tenth of a metre at unit scale 1).
TEST_P(Preparation, SceneMeshJoinsFacesThatMeetAtTheirOwnVertices) {
  const float lo[3] = {0, 0, 0}, hi[3] = {4, 3, 2};
  const TestMesh box = closedBox(lo, hi, 12);
  kyxa::math::EditableMesh mesh;
  ASSERT_TRUE(kyxa::math::prepareSceneMesh(box.positions.data(), box.vertexCount(), box.triangles.data(),
                                           box.triangleCount(), nullptr, 1.0f, settings_.meshWorkers, mesh));
  kyxa::MeshData out;
  kyxa::AlignedArray<std::uint32_t> remap;
  ASSERT_TRUE(mesh.writeTo(out, remap));
  EXPECT_LE(out.triangles.size(), 60u);
  EXPECT_GE(out.triangles.size(), 12u);
  for (const auto& [edge, uses] : edgeUses(out)) EXPECT_EQ(uses, 2) << edge.first << "-" << edge.second;
}

INSTANTIATE_TEST_SUITE_P(MeshWorkers, Preparation, ::testing::Values(1, 2, 4));

// NaN vertices are not welded together, and since NaN marks a removed vertex their
// triangles are not written back.
TEST(PreparationInput, DropsBadTrianglesAndTrianglesOfNaNVertices) {
  const float nan = std::nanf("");
  TestMesh input = closedBox(std::array<float, 3>{0, 0, 0}.data(), std::array<float, 3>{1, 1, 1}.data(), 2);
  kyxa::MeshData alone;
  ASSERT_TRUE(prepareMesh(input, {}, alone));
  const std::uint32_t a = input.addVertex(nan, 0, 0), b = input.addVertex(nan, 0, 0), c = input.addVertex(5, 5, 5);
  input.addTriangle(a, b, c);                        // NaN corners stay apart, not written
  input.addTriangle(0, 1, input.vertexCount());      // index out of range: dropped
  input.addTriangle(c, c, 0);                        // degenerate: dropped
  kyxa::MeshData out;
  ASSERT_TRUE(prepareMesh(input, {}, out));
  EXPECT_EQ(out.triangles.size(), alone.triangles.size());
  for (const auto& t : out.triangles)
    for (std::uint64_t i : t) EXPECT_LT(i, out.vertexCount());
  for (std::uint64_t v = 0; v < out.vertexCount(); ++v) EXPECT_FALSE(std::isnan(vertexOf(out, v)[0]));
}

TEST(PreparationInput, ShortMemoryAnswersFalseAndWritesNothing) {
  const TestMesh box = closedBox(std::array<float, 3>{0, 0, 0}.data(), std::array<float, 3>{1, 1, 1}.data(), 6);
  std::uint64_t needed = 0;
  {
    kyxa::MeshData out;
    LimitedAllocations count(~std::uint64_t(0));
    ASSERT_TRUE(prepareMesh(box, {}, out));
    needed = LimitedAllocations::made();
  }
  for (std::uint64_t allowed = 0; allowed < needed; allowed += 1 + needed / 50) {
    kyxa::MeshData out;
    LimitedAllocations hooks(allowed);
    EXPECT_FALSE(prepareMesh(box, {}, out)) << allowed;
    EXPECT_EQ(out.triangles.size(), 0u);
  }
}

}  // namespace

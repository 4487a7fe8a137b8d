#include <gtest/gtest.h>

#include <cmath>

#include "mesh_simplification/editable_mesh.h"
#include "support/editable_fixtures.h"

namespace {

using kyxa::math::EditableMesh;
using kyxa::math::Vec4;

constexpr float kPi = 3.14159265f;

TEST(MeshGeometry, DihedralAngleTellsConvexFromConcaveInEitherOrder) {
  struct Case {
    const char* name;
    float wingZ;  // the second triangle's far corner, (0.5, -1, wingZ) against the first at (0.5, 1, 0)
    bool reversed;
    float expected;
  };
  // First triangle (0,0,0) (1,0,0) (0.5,1,0) faces +z; the second shares edge 0-1.
  const Case cases[] = {{"coplanar", 0, false, kPi},
                        {"convex", -1, false, kPi / 2 + kPi / 4},
                        {"convex listed the other way", -1, true, kPi / 2 + kPi / 4},
                        {"concave", 1, false, kPi + kPi / 4},
                        {"concave listed the other way", 1, true, kPi + kPi / 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMesh input = meshOf({{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {0.5f, -1, c.wingZ}}, {{0, 1, 2}, {1, 0, 3}});
    if (c.reversed) std::swap(input.triangles[0], input.triangles[3]), std::swap(input.triangles[1], input.triangles[4]),
        std::swap(input.triangles[2], input.triangles[5]);
    EditableMesh mesh;
    buildPlain(mesh, input);
    std::uint32_t e;
    ASSERT_TRUE(mesh.findEdge(0, 1, e));
    EXPECT_NEAR(mesh.dihedralAngle(e), c.expected, 1e-4f);
  }
}

TEST(MeshGeometry, WedgeFrameOfOppositeNormalsUsesTheFirstFace) {
  const Vec4 direction{1, 0, 0, 0};
  const kyxa::math::FacePair faces{{0, 0, 1, 0}, {0, 0, -1, 0}};
  Vec4 bisector;
  kyxa::math::FacePair tangents;
  kyxa::math::wedgeFrame(direction, faces, bisector, &tangents);
  // cross((0,0,1), (1,0,0)) = (0,1,0)
  EXPECT_NEAR(bisector.y, 1.0f, 1e-6f);
  EXPECT_NEAR(bisector.x, 0.0f, 1e-6f);
}

TEST(MeshGeometry, EdgeChainFrameOfAConvexRidge) {
  // A roof ridge along x of two edges; the second edge lists its triangles the other way.
  TestMesh input = meshOf({{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {0, -1, 0}, {1, -1, 0}, {2, -1, 0}, {0, 1, 0}, {1, 1, 0},
                           {2, 1, 0}},
                          {{0, 3, 4}, {0, 4, 1}, {0, 1, 7}, {0, 7, 6}, {1, 2, 8}, {1, 8, 7}, {1, 4, 5}, {1, 5, 2}});
  EditableMesh mesh;
  buildPlain(mesh, input);
  kyxa::math::IndexList chain;
  std::uint32_t e;
  ASSERT_TRUE(mesh.findEdge(0, 1, e));
  chain.append(e);
  ASSERT_TRUE(mesh.findEdge(1, 2, e));
  chain.append(e);
  kyxa::math::Capsule capsule;
  float length = 0;
  Vec4 direction, bisector;
  kyxa::math::FacePair faces, tangents;
  mesh.edgeChainFrame(chain, capsule, length, direction, bisector, faces, &tangents);
  EXPECT_NEAR(length, 2.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(direction.x), 1.0f, 1e-5f);
  EXPECT_NEAR(bisector.z, 1.0f, 1e-5f);  // away from the solid under the roof
  EXPECT_LT(faces.n0.y * faces.n1.y, 0.0f);  // one normal per side, not mixed
  EXPECT_NEAR(std::fabs(faces.n0.y), std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(mesh.totalEdgeLength(chain), 2.0f, 1e-5f);
}

TEST(MeshGeometry, VertexNormalOfAPyramidApexAndOfAnIsolatedVertex) {
  EditableMesh mesh;
  buildPlain(mesh, fan(4, true, 1.0f));
  kyxa::math::IndexList scratch;
  const Vec4 apex = mesh.vertexNormal(0, scratch);
  EXPECT_NEAR(apex.z, 1.0f, 1e-5f);
  EXPECT_NEAR(apex.x, 0.0f, 1e-5f);
  const std::uint32_t lonely = mesh.addVertex({3, 3, 3, 0});
  const Vec4 none = mesh.vertexNormal(lonely, scratch);
  EXPECT_EQ(none.x, 0.0f);
  EXPECT_EQ(none.z, 0.0f);
}

TEST(MeshGeometry, BoundsIgnoreRemovedVerticesAndTrianglesAroundAreListedOnce) {
  EditableMesh mesh;
  buildPlain(mesh, fan(5, true));
  kyxa::math::IndexList around;
  mesh.trianglesAroundVertex(0, around);
  EXPECT_EQ(around.size(), 5u);
  mesh.trianglesAroundVertex(0, around);
  EXPECT_EQ(around.size(), 5u);
  EXPECT_NEAR(mesh.usedVertexBounds().maximum.x, 1.0f, 1e-6f);

  EditableMesh empty;
  buildPlain(empty, meshOf({{1, 2, 3}}, {}));
  empty.markUnusedVertices();
  const kyxa::math::Box4 box = empty.usedVertexBounds();
  EXPECT_EQ(box.minimum.x, 3.4028235e38f);
  EXPECT_EQ(box.maximum.z, -3.4028235e38f);
}

}  // namespace

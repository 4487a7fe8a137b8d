#include <gtest/gtest.h>

#include "mesh_simplification/editable_mesh.h"
#include "support/editable_fixtures.h"

namespace {

using kyxa::math::EditableMesh;
using kyxa::math::Vec4;

// Every live triangle is listed by its three edges and every live edge by its ends.
void expectConsistent(const EditableMesh& mesh) {
  for (std::uint32_t t = 0; t < mesh.triangleCount(); ++t) {
    const EditableMesh::Triangle& tri = mesh.triangle(t);
    if (!tri.live()) continue;
    for (int k = 0; k < 3; ++k) {
      std::uint32_t e;
      ASSERT_TRUE(mesh.findEdge(tri.i[k], tri.i[(k + 1) % 3], e)) << t;
      EXPECT_TRUE(mesh.edge(e).triangles.contains(t)) << t;
    }
  }
  for (std::uint32_t e = 0; e < mesh.edgeCount(); ++e) {
    if (!mesh.edge(e).live()) continue;
    EXPECT_TRUE(mesh.vertex(mesh.edge(e).a).edges.contains(e)) << e;
    EXPECT_TRUE(mesh.vertex(mesh.edge(e).b).edges.contains(e)) << e;
  }
}

TEST(MeshEdits, RemovingATriangleDropsOnlyItsUnsharedEdges) {
  EditableMesh mesh;
  buildPlain(mesh, fan(6, true));
  mesh.removeTriangle(0);
  EXPECT_FALSE(mesh.triangle(0).live());
  std::uint32_t e;
  EXPECT_FALSE(mesh.findEdge(1, 2, e));  // the rim edge had no other triangle
  ASSERT_TRUE(mesh.findEdge(0, 1, e));
  EXPECT_EQ(mesh.edge(e).triangles.size(), 1u);
  expectConsistent(mesh);
}

TEST(MeshEdits, CollapsesInteriorAndBoundaryEdges) {
  struct Case {
    const char* name;
    bool closed;
    std::uint32_t a, b;
    std::uint32_t removed;
  };
  for (const Case& c : {Case{"interior edge of a fan", true, 1, 0, 2}, Case{"boundary edge", false, 0, 1, 1}}) {
    SCOPED_TRACE(c.name);
    EditableMesh mesh;
    buildPlain(mesh, fan(6, c.closed));
    std::uint32_t e;
    ASSERT_TRUE(mesh.findEdge(c.a, c.b, e));
    if (mesh.edge(e).a != c.a) std::swap(mesh.edge(e).a, mesh.edge(e).b);
    kyxa::math::IndexList survivors;
    std::uint32_t removed = 0;
    const std::uint32_t a = mesh.edge(e).a, b = mesh.edge(e).b;
    mesh.collapseEdge(e, Vec4{0.1f, 0, 0, 0}, survivors, removed);
    EXPECT_EQ(removed, c.removed);
    EXPECT_EQ(liveTriangles(mesh), (c.closed ? 6u : 5u) - c.removed);
    EXPECT_TRUE(kyxa::math::isRemovedPosition(mesh.position(a)));
    EXPECT_TRUE(mesh.vertex(a).edges.empty());
    EXPECT_EQ(mesh.position(b).x, 0.1f);
    for (std::uint32_t t = 0; t < mesh.triangleCount(); ++t) {
      if (mesh.triangle(t).live()) {
        EXPECT_FALSE(mesh.triangle(t).has(a));
      }
    }
    for (std::uint32_t g = 0; g < mesh.edgeCount(); ++g) {
      if (mesh.edge(g).live()) {
        EXPECT_FALSE(mesh.edge(g).a == a || mesh.edge(g).b == a);
      }
    }
    expectConsistent(mesh);
  }
}

TEST(MeshEdits, FlippingAQuadDiagonalKeepsTheFacingAndFlipsBack) {
  // Quad 0 (0,0) 1 (1,0) 2 (1,1) 3 (0,1) split along 0-2.
  EditableMesh mesh;
  buildPlain(mesh, meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}}));
  std::uint32_t e;
  ASSERT_TRUE(mesh.findEdge(0, 2, e));
  const std::uint32_t u = mesh.edge(e).a, w = mesh.edge(e).b;
  mesh.flipEdge(e, 1, 3);
  EXPECT_TRUE(mesh.edge(e).joins(1, 3));
  for (std::uint32_t t = 0; t < 2; ++t) EXPECT_GT(mesh.triangleNormal(t).z, 0) << t;
  expectConsistent(mesh);
  std::uint32_t none;
  EXPECT_FALSE(mesh.findEdge(0, 2, none));
  // The other way round: the triangles' opposite corners are now u and w.
  std::uint32_t p = u, q = w;
  if (!mesh.triangle(mesh.edge(e).triangles[0]).has(p)) std::swap(p, q);
  mesh.flipEdge(e, p, q);
  EXPECT_TRUE(mesh.edge(e).joins(0, 2));
  for (std::uint32_t t = 0; t < 2; ++t) EXPECT_GT(mesh.triangleNormal(t).z, 0) << t;
  expectConsistent(mesh);
}

}  // namespace

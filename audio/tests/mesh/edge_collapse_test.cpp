#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "mesh_simplification/edge_collapser.h"
#include "mesh_simplification/editable_mesh.h"
#include "mesh_simplification/vertex_welder.h"
#include "platform/thread_pool.h"
#include "support/allocation_hooks.h"
#include "support/editable_fixtures.h"
#include "support/test_geometry.h"

namespace {

using kyxa::math::EdgeCollapser;
using kyxa::math::EditableMesh;

// Welds and builds like the upload does.
void buildWelded(EditableMesh& mesh, const TestMesh& input) {
  kyxa::math::VertexWelder welder;
  kyxa::AlignedArray<std::uint32_t> remap;
  kyxa::math::VertexWelder::Parameters p;
  p.tolerance = 1e-4f;
  ASSERT_TRUE(welder.weld(input.positions.data(), input.vertexCount(), p, remap));
  ASSERT_TRUE(mesh.build(input.positions.data(), input.vertexCount(), input.triangles.data(), input.triangleCount(),
                         input.materials.data(), std::uint32_t(input.materials.size()), remap.data()));
}

// Edges with the given costs, all pushed onto a queue over them.
struct QueuedEdges {
  explicit QueuedEdges(std::vector<float> costs) : positions(costs.size(), -1) {
    queue.positions = positions.data();
    for (std::size_t i = 0; i < costs.size(); ++i) pushed &= queue.push(std::uint32_t(i), costs[i]);
  }
  std::vector<std::int32_t> positions;
  EdgeCollapser::Queue queue;
  bool pushed = true;
};

TEST(CollapseQueue, EqualCostsFollowTheTieRules) {
  // Push sifts up past equal parents; sift down prefers the second child on ties.
  QueuedEdges q({1, 1, 1, 1});
  ASSERT_TRUE(q.pushed);
  auto& [positions, queue, pushed] = q;
  std::vector<std::uint32_t> order;
  while (queue.size()) order.push_back(queue.pop().index);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{3, 1, 2, 0}));
}

TEST(CollapseQueue, RepairsAChangedCostInPlace) {
  QueuedEdges q({0, 1, 2, 3, 4, 5});
  ASSERT_TRUE(q.pushed);
  auto& [positions, queue, pushed] = q;
  queue.repair(5, -1);
  queue.repair(0, 10);
  std::vector<float> costs;
  while (queue.size()) costs.push_back(queue.pop().cost);
  EXPECT_EQ(costs, (std::vector<float>{-1, 1, 2, 3, 4, 10}));
}

// A welded 2 m floor of 8 x 8 quads (128 triangles) and the upload's parameters.
class SmallFloor : public ::testing::Test {
 protected:
  void SetUp() override {
    buildWelded(mesh_, flatFloor(2.0f, 8));
    parameters_.maxError = 0.01f;
  }
  EditableMesh mesh_;
  EdgeCollapser collapser_;
  EdgeCollapser::Parameters parameters_;
};

TEST_F(SmallFloor, InteriorCollapsesAndTheOpenBorderStaysSeriallyEvenWithAPool) {
  kyxa::ThreadPool pool("KYXA MeshWorker");
  pool.setThreadCount(2, false);
  ASSERT_TRUE(pool.start());
  parameters_.threadPool = &pool;  // 128 triangles are far below the edges per job
  ASSERT_TRUE(collapser_.collapse(parameters_, mesh_));
  pool.stop();
  EXPECT_EQ(collapser_.lastGrid()[0], 0u);
  EXPECT_LT(liveTriangles(mesh_), 128u);
  // All 32 outline vertices are still there, where they were.
  std::uint32_t outline = 0;
  for (std::uint32_t v = 0; v < mesh_.vertexCount(); ++v) {
    const auto q = mesh_.position(v);
    if (kyxa::math::isRemovedPosition(q)) continue;
    outline += (std::fabs(q.x) == 1.0f || std::fabs(q.y) == 1.0f) ? 1 : 0;
  }
  EXPECT_EQ(outline, 32u);
}

// A pass that keeps a fraction of its queue for the next pass stops when the queue is
// down to that fraction, counting the entries of edges that earlier collapses removed
// and that have not yet come to the top: it takes 88 of the 176 interior edges' entries
// from the top, dead ones among them, and makes 37 collapses (54 triangles are left).
// Taking dead entries out at once would end it after 24 collapses (80 triangles).
TEST_F(SmallFloor, AKeptFractionCountsTheQueuedEntriesOfRemovedEdges) {
  parameters_.passCount = 0;
  ASSERT_TRUE(collapser_.collapse(parameters_, mesh_));  // sized for the mesh, no pass run
  parameters_.passCount = 2;
  parameters_.passKeepFraction = 0.5f;
  std::uint32_t edgeCount = mesh_.edgeCount();
  collapser_.runSerialPass(parameters_, 0, edgeCount, mesh_);
  EXPECT_EQ(edgeCount, 88u);
  EXPECT_EQ(liveTriangles(mesh_), 54u);
}

TEST_F(SmallFloor, ShortMemoryLeavesTheMeshAlone) {
  {
    LimitedAllocations hooks(2);
    EXPECT_FALSE(collapser_.collapse(parameters_, mesh_));
  }
  EXPECT_EQ(liveTriangles(mesh_), 128u);
}

TEST(EdgeCollapse, PassCountTargetAndErrorBound) {
  struct Case {
    const char* name;
    std::uint64_t passes;
    float maxError;
    std::uint32_t target;
    std::uint32_t lowest, highest;  // live triangles afterwards
  };
  const Case cases[] = {{"no pass", 0, 1.0f, 0xFFFFFFFFu, 320, 320},
                        {"curved surface within a zero error", 1, 0, 0xFFFFFFFFu, 320, 320},
                        {"target below the live count", 1, 0, 200, 190, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditableMesh mesh;
    buildWelded(mesh, icosphere(1.0f, 4));
    ASSERT_EQ(liveTriangles(mesh), 320u);
    EdgeCollapser collapser;
    EdgeCollapser::Parameters p;
    p.passCount = c.passes;
    p.maxError = c.maxError;
    p.targetTriangleCount = c.target;
    p.maxNormalDeviationDeg = 89.9f;
    ASSERT_TRUE(collapser.collapse(p, mesh));
    EXPECT_GE(liveTriangles(mesh), c.lowest);
    EXPECT_LE(liveTriangles(mesh), c.highest);
  }
}

TEST(EdgeCollapse, FlatFloorRunsOnAGridOfAboutTheWantedCells) {
  // 20 m in centimetres: the box has no volume.
  const TestMesh floor = flatFloor(2000.0f, 224);
  for (std::uint64_t threads : {2u, 4u}) {
    kyxa::ThreadPool pool("KYXA MeshWorker");
    pool.setThreadCount(threads, false);
    ASSERT_TRUE(pool.start());
    EditableMesh mesh;
    buildWelded(mesh, floor);
    const std::uint32_t wanted = std::max<std::uint32_t>(std::uint32_t(threads), mesh.edgeCount() / 16384);
    EdgeCollapser collapser;
    EdgeCollapser::Parameters p;
    p.maxError = 1.0f;
    p.threadPool = &pool;
    ASSERT_TRUE(collapser.collapse(p, mesh));
    const std::uint32_t* grid = collapser.lastGrid();
    EXPECT_EQ(grid[2], 1u);
    EXPECT_GE(grid[0] * grid[1], wanted);
    EXPECT_LE(grid[0] * grid[1], 2 * wanted);
    EXPECT_LT(liveTriangles(mesh), floor.triangleCount() / 10);
    pool.stop();
  }
}

// A fingerprint of every record of the mesh: positions to the bit, each vertex's
// edge list and each edge's triangle list in their order, triangle corners and
// materials. The lists' order follows the order of the collapses, so an equal
// fingerprint means the same collapses in the same order.
std::uint64_t fingerprint(const EditableMesh& mesh) {
  std::uint64_t hash = 14695981039346656037ull;
  auto add = [&](std::uint32_t word) {
    for (int k = 0; k < 4; ++k) hash = (hash ^ ((word >> (8 * k)) & 0xFFu)) * 1099511628211ull;
  };
  for (std::uint32_t v = 0; v < mesh.vertexCount(); ++v) {
    const kyxa::math::Vec4 p = mesh.position(v);
    for (float f : {p.x, p.y, p.z, p.w}) add(std::bit_cast<std::uint32_t>(f));
    add(mesh.vertex(v).edges.size());
    for (std::uint32_t g : mesh.vertex(v).edges) add(g);
  }
  for (std::uint32_t e = 0; e < mesh.edgeCount(); ++e) {
    add(mesh.edge(e).a);
    add(mesh.edge(e).b);
    add(mesh.edge(e).triangles.size());
    for (std::uint32_t t : mesh.edge(e).triangles) add(t);
  }
  for (std::uint32_t t = 0; t < mesh.triangleCount(); ++t) {
    for (std::uint32_t corner : mesh.triangle(t).i) add(corner);
    add(std::bit_cast<std::uint32_t>(mesh.triangle(t).material));
  }
  return hash;
}

// The collapsed meshes stay the same to the bit, down to the order of the
// collapses: serial and parallel passes, kept fractions, flips and materials.
TEST(EdgeCollapse, CollapsedMeshesStayTheSame) {
  struct Case {
    const char* name;
    bool room;  // the furnished room, else a sphere of 8000 triangles
    float maxError;
    std::uint64_t passes;
    float keepFraction;
    bool flips, materialBorders;
    std::uint64_t threads;
    std::uint32_t triangles;  // live afterwards
    std::uint64_t fingerprint;
  };
  const Case cases[] = {
      {"sphere", false, 0.01f, 1, 0, false, true, 0, 2894, 17401666309311618142ull},
      {"sphere, flips over three passes", false, 0.01f, 3, 0, true, true, 0, 2180, 4528074771003486718ull},
      {"sphere, half the queue kept", false, 0.02f, 4, 0.5f, false, true, 0, 624, 5045442497804309483ull},
      {"sphere in parallel cells", false, 0.01f, 2, 0, false, true, 2, 2216, 10095450315628992621ull},
      {"room", true, 0.05f, 4, 0, false, true, 0, 588, 13674851511404056944ull},
      {"room across materials, with flips", true, 0.05f, 4, 0, true, false, 0, 588, 13543134515261624930ull},
  };
  const TestMesh sphere = icosphere(1.0f, 20), room = furnishedRoom();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditableMesh mesh;
    buildWelded(mesh, c.room ? room : sphere);
    kyxa::ThreadPool pool("KYXA MeshWorker");
    EdgeCollapser::Parameters p;
    p.maxError = c.maxError;
    p.passCount = c.passes;
    p.passKeepFraction = c.keepFraction;
    p.flipEdges = c.flips;
    p.keepMaterialBorders = c.materialBorders;
    if (c.threads) {
      pool.setThreadCount(c.threads, false);
      ASSERT_TRUE(pool.start());
      p.threadPool = &pool;
      p.edgesPerJob = 2048;
    }
    EdgeCollapser collapser;
    ASSERT_TRUE(collapser.collapse(p, mesh));
    if (c.threads) pool.stop();
    EXPECT_EQ(liveTriangles(mesh), c.triangles);
    EXPECT_EQ(fingerprint(mesh), c.fingerprint) << std::hex << fingerprint(mesh);
  }
}

}  // namespace

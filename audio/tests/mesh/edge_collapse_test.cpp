#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace

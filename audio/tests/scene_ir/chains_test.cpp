/*
 * Checks how diffraction edge chains are made from a mesh and then filtered. Triangles are grouped
 * into planar regions, the borders between regions become chains of edge indices, and later steps
 * split chains, drop buried edges and sort what is left. The tests use boxes, a thin wall and an
 * L-shaped run whose edges can be counted by hand, and find edges by their vertex positions, not
 * by fixed indices. The hash map of vertex pairs is tested on its own first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "mesh_simplification/chains/diffraction_chains.h"
#include "mesh_simplification/mesh_preparation.h"
#include "mesh_simplification/pair_hash_map.h"
#include "support/editable_fixtures.h"
#include "support/test_geometry.h"

using namespace kyxa::math;

namespace {

// A test mesh welded and cleaned as the upload prepares it.
void buildWelded(EditableMesh& mesh, const TestMesh& input) {
  // A failed ASSERT returns from this helper only. The calling test goes on with whatever the mesh
  // then holds.
  ASSERT_TRUE(buildCleanMesh(input.positions.data(), input.vertexCount(), input.triangles.data(),
                             input.triangleCount(), nullptr, 1e-5f, nullptr, mesh));
}

bool near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

// The box-on-floor edges a chain list holds, by kind.
struct BoxEdges {
  int top = 0, vertical = 0, foot = 0;
};
BoxEdges boxEdgesOf(const EditableMesh& mesh, const EdgeChainList& chains) {
  BoxEdges out;
  // The box stands on x and z = -0.5 and 0.5. Edges with an end anywhere else, such as the floor's
  // outer border, are left out of the counts.
  auto corner = [](Vec4 p) { return near(std::fabs(p.x), 0.5f) && near(std::fabs(p.z), 0.5f); };
  for (const EdgeChain& chain : chains) {
    for (std::uint32_t e : chain) {
      const Vec4 a = mesh.position(mesh.edge(e).a), b = mesh.position(mesh.edge(e).b);
      if (!corner(a) || !corner(b)) continue;
      // Both ends at height 1 make a top edge, both at 0 a foot edge, and the rest count as
      // vertical. A diagonal across a side face would count as vertical too if a chain held one.
      if (near(a.y, 1) && near(b.y, 1)) ++out.top;
      else if (near(a.y, 0) && near(b.y, 0)) ++out.foot;
      else ++out.vertical;
    }
  }
  return out;
}

// Gives the index of the first chain that holds the edge, or kRemoved when none does. An edge may
// be in several chains, so later ones aren't reported.
std::uint32_t chainOf(const EdgeChainList& chains, std::uint32_t edge) {
  for (std::uint32_t i = 0; i < chains.size(); ++i)
    if (chains[i].contains(edge)) return i;
  return EditableMesh::kRemoved;
}

}  // namespace

TEST(PairHashMap, StoresRawHashZeroAsOneAndReusesErasedSlots) {
  PairHashMap<EdgeChain> map;
  // The raw hash of (0, 0) is moved to 1, which is why the lookup further down can pass a plain 1
  // as its hash.
  EXPECT_EQ(PairHashMap<EdgeChain>::hashOf(0, 0), 1u);
  ASSERT_NE(map.insert(PairHashMap<EdgeChain>::hashOf(0, 0), PairHashMap<EdgeChain>::keyOf(0, 0)), nullptr);
  EXPECT_EQ(map.bucketCount(), 23u);
  // Adds 199 entries to the first, 200 in all, so the 23 buckets have to grow while the entry for
  // (0, 0) stays findable. Each chain holds its own k, and that of (0, 0) stays empty.
  for (std::uint32_t k = 1; k < 200; ++k) {
    EdgeChain* value = map.insert(PairHashMap<EdgeChain>::hashOf(k, k + 1), PairHashMap<EdgeChain>::keyOf(k, k + 1));
    ASSERT_NE(value, nullptr);
    value->append(k);
  }
  EXPECT_GT(map.bucketCount(), 23u);
  EXPECT_NE(map.find(1, PairHashMap<EdgeChain>::keyOf(0, 0)), nullptr);
  // Ordered keys: (2, 1) is not (1, 2).
  EXPECT_EQ(map.find(PairHashMap<EdgeChain>::hashOf(2, 1), PairHashMap<EdgeChain>::keyOf(2, 1)), nullptr);
  // Chains 7 and 9 belong to the pairs (7, 8) and (9, 10), so two of the 200 entries go.
  ASSERT_TRUE(map.eraseIf([](const EdgeChain& chain) { return chain.contains(7) || chain.contains(9); }));
  EXPECT_EQ(map.size(), 198u);
  EXPECT_EQ(map.find(PairHashMap<EdgeChain>::hashOf(7, 8), PairHashMap<EdgeChain>::keyOf(7, 8)), nullptr);
  EdgeChain* reused = map.insert(PairHashMap<EdgeChain>::hashOf(500, 501), PairHashMap<EdgeChain>::keyOf(500, 501));
  ASSERT_NE(reused, nullptr);
  // An entry placed after an erase has to start with an empty chain and not show the edges of an
  // erased one.
  EXPECT_TRUE(reused->empty());
  EXPECT_EQ(map.find(PairHashMap<EdgeChain>::hashOf(500, 501), PairHashMap<EdgeChain>::keyOf(500, 501)), reused);
}

TEST(PlanarRegions, BoxFacesBecomeSixRegionsWithTwelveBorderChains) {
  const float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  EditableMesh mesh;
  buildWelded(mesh, closedBox(lo, hi, 2));
  std::vector<AdjacentPair> pairs;
  std::vector<PlanarRegion> regions;
  segmentPlanarRegions(pairs, mesh, uploadChainSettings(1, 10, 0.1f, false, nullptr).regions, regions);
  std::set<std::uint32_t> roots;
  for (std::uint32_t t = 0; t < mesh.triangleCount(); ++t) {
    // Regions are indexed by triangle and joined through parent, with a root being its own parent.
    // Following the links until they stop counts the joined regions, which for a box are its six
    // faces.
    std::uint32_t r = t;
    while (regions[r].parent != r) r = regions[r].parent;
    roots.insert(r);
  }
  EXPECT_EQ(roots.size(), 6u);
  EdgeChainList chains;
  ASSERT_TRUE(buildRegionBorderChains(mesh, 10, regions, chains));
  ASSERT_EQ(chains.size(), 12u);
  for (const EdgeChain& chain : chains) EXPECT_EQ(chain.size(), 2u);  // two grid edges along each box edge
  // Within 100 degrees nothing parts: no chain.
  EdgeChainList none;
  // The faces of a box meet at 90 degrees: more than the 10 of the call above, which gives a chain
  // for each of the 12 box edges, but less than 100.
  ASSERT_TRUE(buildRegionBorderChains(mesh, 100, regions, none));
  EXPECT_EQ(none.size(), 0u);
}

TEST(DiffractionChains, BoxOnFloorKeepsItsEightExposedEdges) {
  EditableMesh mesh;
  buildWelded(mesh, boxOnFloor());
  EdgeChainList raw;
  // The unrefined chains hold all twelve box edges. The four at the foot lie in the inner corner
  // between box and floor, and both refined settings below have to remove them without losing an
  // exposed edge.
  ASSERT_TRUE(buildDiffractionChains(mesh, uploadChainSettings(1, 10, 0.1f, false, nullptr), raw));
  const BoxEdges before = boxEdgesOf(mesh, raw);
  EXPECT_EQ(before.top, 4);
  EXPECT_EQ(before.vertical, 4);
  EXPECT_EQ(before.foot, 4);

  for (const DiffractionChainSettings& settings :
       {uploadChainSettings(1, 10, 0.1f, true, nullptr), sceneChainSettings(1, nullptr)}) {
    EdgeChainList refined;
    ASSERT_TRUE(buildDiffractionChains(mesh, settings, refined));
    const BoxEdges after = boxEdgesOf(mesh, refined);
    EXPECT_EQ(after.top, 4);
    EXPECT_EQ(after.vertical, 4);
    EXPECT_EQ(after.foot, 0);
  }
}

TEST(DiffractionChains, ThinWallFacesAreNeverJoined) {
  EditableMesh mesh;
  buildWelded(mesh, thinWall(0.02f));
  std::uint32_t front = EditableMesh::kRemoved, back = EditableMesh::kRemoved;
  for (std::uint32_t e = 0; e < mesh.edgeCount(); ++e) {
    const Vec4 a = mesh.position(mesh.edge(e).a), b = mesh.position(mesh.edge(e).b);
    // Keeps live edges at height 1 that run along x, skipping those that cross the wall's
    // thickness. The sign of z then tells the two faces apart.
    if (!mesh.edge(e).live() || !near(a.y, 1) || !near(b.y, 1) || !near(a.z, b.z) || near(a.x, b.x)) continue;
    (a.z > 0 ? front : back) = e;
  }
  ASSERT_NE(front, EditableMesh::kRemoved);
  ASSERT_NE(back, EditableMesh::kRemoved);
  for (const DiffractionChainSettings& settings :
       {uploadChainSettings(1, 10, 0.1f, true, nullptr), sceneChainSettings(1, nullptr)}) {
    EdgeChainList chains;
    ASSERT_TRUE(buildDiffractionChains(mesh, settings, chains));
    const std::uint32_t f = chainOf(chains, front), b = chainOf(chains, back);
    // Both edges have to be in some chain before the indices are compared. Otherwise one lost edge
    // would give kRemoved against a real index and pass as different chains.
    ASSERT_NE(f, EditableMesh::kRemoved);
    ASSERT_NE(b, EditableMesh::kRemoved);
    EXPECT_NE(f, b);
  }
}

TEST(ChainFilters, LShapedChainSplitsAtItsCornerAndOneEdgeStaysWhole) {
  EditableMesh mesh;
  buildPlain(mesh, lShapedRun());
  EdgeChainList chains;
  EdgeChain* chain = chains.append();
  std::vector<std::uint32_t> alongX, alongZ;
  for (std::uint32_t e = 0; e < mesh.edgeCount(); ++e) {
    const Vec4 a = mesh.position(mesh.edge(e).a), b = mesh.position(mesh.edge(e).b);
    // The limit on x keeps to the leg from 0 to 2, and the limit on z in the next line keeps to
    // the other leg, which starts at the corner (2, 0).
    if (near(a.z, 0) && near(b.z, 0) && a.x <= 2.0001f && b.x <= 2.0001f) alongX.push_back(e);
    if (near(a.x, 2) && near(b.x, 2) && !near(a.z, b.z) && std::fmin(a.z, b.z) > -0.01f) alongZ.push_back(e);
  }
  ASSERT_EQ(alongX.size(), 4u);
  ASSERT_EQ(alongZ.size(), 4u);
  for (std::uint32_t e : alongX) chain->append(e);
  for (std::uint32_t e : alongZ) chain->append(e);
  // The second chain repeats an edge of the first. Chains are split one by one, so the repeated
  // edge has to come out again as a chain of its own.
  chains.append()->append(alongX[0]);

  Capsule single;
  mesh.chainCapsule(chains[1], single);
  // A single straight edge has no width, and its capsule gets a radius of 1e-6 instead of zero.
  EXPECT_FLOAT_EQ(single.radius, 1e-6f);

  ChainSplitSettings settings;
  settings.joinDistance = 0.2f;
  EdgeChainList split;
  ASSERT_TRUE(mesh.splitChains(settings, chains, split));
  ASSERT_EQ(split.size(), 3u);
  // Each chain's edges are sorted and collected in a set, so the check depends neither on the
  // order of the chains nor on the order inside them.
  std::set<std::vector<std::uint32_t>> legs;
  for (const EdgeChain& c : split) {
    std::vector<std::uint32_t> edges(c.begin(), c.end());
    std::sort(edges.begin(), edges.end());
    legs.insert(edges);
  }
  // The edges were gathered in ascending order, so sorting leaves alongX[0] the same edge that
  // went into the second chain.
  std::sort(alongX.begin(), alongX.end());
  std::sort(alongZ.begin(), alongZ.end());
  EXPECT_TRUE(legs.count(alongX));
  EXPECT_TRUE(legs.count(alongZ));
  EXPECT_TRUE(legs.count(std::vector<std::uint32_t>{alongX[0]}));
}

TEST(ChainFilters, ClustersFarApartEdgesAndSortsChainsAlongTheMortonCurve) {
  EditableMesh mesh;
  buildPlain(mesh, lShapedRun());
  EdgeChainList chains;
  EdgeChain* chain = chains.append();
  std::uint32_t first = EditableMesh::kRemoved, last = EditableMesh::kRemoved;
  for (std::uint32_t e = 0; e < mesh.edgeCount(); ++e) {
    const Vec4 a = mesh.position(mesh.edge(e).a), b = mesh.position(mesh.edge(e).b);
    if (near(a.z, 0) && near(b.z, 0) && std::fmin(a.x, b.x) < 0.1f) first = e;
    if (near(a.x, 2) && near(b.x, 2) && std::fmax(a.z, b.z) > 1.9f) last = e;
  }
  // The edge farther from the origin goes in first, so the order after the split is the reverse of
  // the spatial one and the sort has something to change.
  chain->append(last);
  chain->append(first);
  ChainSplitSettings settings;
  settings.joinDistance = 0.2f;
  // With splitting at bends off, only the distance can part the two edges. They lie at opposite
  // ends of the L, much farther apart than 0.2.
  settings.splitBent = false;
  EdgeChainList split;
  ASSERT_TRUE(mesh.splitChains(settings, chains, split));
  ASSERT_EQ(split.size(), 2u);
  EXPECT_EQ(split[0][0], last);  // in the order of their first edges
  ASSERT_TRUE(sortChainsSpatially(mesh, split));
  EXPECT_EQ(split[0][0], first);  // the one nearer the origin comes first
  EXPECT_EQ(split[1][0], last);
}

TEST(BoundarySilhouettes, JobsRemoveTheBuriedEdgesOfManyChains) {
  // Ten boxes on one floor slab: 132 single-edge border chains, 40 of them at a foot.
  const float floorLo[3] = {-1, -0.005f, -1}, floorHi[3] = {30, 0, 2};
  TestMesh input = closedBox(floorLo, floorHi, 1);
  for (int i = 0; i < 10; ++i) {
    // Box i spans 3i to 3i + 1 along x, which leaves gaps of 2 between boxes. The last ends at 28,
    // inside the slab's 30, so each foot lies fully on the floor.
    const float lo[3] = {3.0f * float(i), 0, 0}, hi[3] = {3.0f * float(i) + 1, 1, 1};
    input.append(closedBox(lo, hi, 1));
  }
  EditableMesh mesh;
  buildWelded(mesh, input);
  const DiffractionChainSettings settings = uploadChainSettings(1, 10, 0.1f, false, nullptr);
  std::vector<AdjacentPair> pairs;
  std::vector<PlanarRegion> regions;
  segmentPlanarRegions(pairs, mesh, settings.regions, regions);
  MeshRayStructure rays;
  ASSERT_TRUE(rays.build(mesh));
  kyxa::ThreadPool pool("test");
  pool.setThreadCount(2, false);
  pool.start();
  std::uint32_t kept[2];
  for (int parallel = 0; parallel < 2; ++parallel) {
    // Built afresh for each pass, since compute removes edges from the list it is given.
    EdgeChainList chains;
    ASSERT_TRUE(buildRegionBorderChains(mesh, 10, regions, chains));
    ASSERT_EQ(chains.size(), 132u);
    SilhouetteSettings silhouettes = settings.silhouettes;
    // The first pass has no pool and the second shares the work between two threads. Both have to
    // keep the same number of chains.
    silhouettes.threadPool = parallel ? &pool : nullptr;
    silhouettes.threadCount = 2;
    MeshBoundarySilhouettes::compute(mesh, rays, silhouettes, chains);
    kept[parallel] = chains.size();
    // A chain that loses its only edge has to leave the list and not stay behind empty, or the
    // count of chains would not fall.
    for (const EdgeChain& chain : chains) EXPECT_FALSE(chain.empty());
  }
  pool.stop();
  // The 132 chains less the 40 at a foot.
  EXPECT_EQ(kept[0], 92u);
  EXPECT_EQ(kept[1], kept[0]);
}

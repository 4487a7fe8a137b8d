/*
 * Builds the scenes that the diffraction tests share: boxes welded into an editable mesh, their
 * vertical edges turned into diffraction edges with quads, and one ray hierarchy each for the
 * solids and the quads. boxScene does this work, and the named scenes merely supply footprints.
 * Positions serve to look up vertices and edges, so the tests need not know any numbering.
 */
#include "geometric_data/diffraction_fixtures.h"

#include <cmath>

#include "mesh_simplification/vertex_welder.h"

void weldInto(kyxa::math::EditableMesh& mesh, const TestMesh& input) {
  kyxa::math::VertexWelder welder;
  kyxa::AlignedArray<std::uint32_t> remap;
  kyxa::math::VertexWelder::Parameters parameters;
  parameters.tolerance = 1e-5f;
  // Fills remap, which build then uses to join coinciding vertices. Without it, faces that repeat
  // a corner would not share their edges.
  welder.weld(input.positions.data(), input.vertexCount(), parameters, remap);
  mesh.build(input.positions.data(), input.vertexCount(), input.triangles.data(), input.triangleCount(), nullptr, 0,
             remap.data());
}

namespace {

// Takes the first vertex whose coordinate differences add up to less than 1e-5, or kRemoved if
// there is none. p must hold three values.
std::uint32_t vertexAt(const kyxa::math::EditableMesh& mesh, std::initializer_list<float> p) {
  for (std::uint32_t v = 0; v < mesh.vertexCount(); ++v) {
    const kyxa::math::Vec4 q = mesh.position(v);
    if (std::fabs(q.x - p.begin()[0]) + std::fabs(q.y - p.begin()[1]) + std::fabs(q.z - p.begin()[2]) < 1e-5f)
      return v;
  }
  return kyxa::math::EditableMesh::kRemoved;
}

}  // namespace

std::uint32_t edgeBetween(const kyxa::math::EditableMesh& mesh, std::initializer_list<float> p,
                          std::initializer_list<float> q) {
  // Stays kRemoved when a position has no vertex, so that findEdge is never called with an invalid
  // one.
  std::uint32_t e = kyxa::math::EditableMesh::kRemoved;
  const std::uint32_t a = vertexAt(mesh, p), b = vertexAt(mesh, q);
  if (a != kyxa::math::EditableMesh::kRemoved && b != kyxa::math::EditableMesh::kRemoved) mesh.findEdge(a, b, e);
  return e;
}

// Compares only the start's x and z, which is enough for vertical edges. Without a match it
// returns ~0u, which must not be used as an index.
std::uint32_t EdgeScene::edgeAt(float x, float z) const {
  for (std::uint32_t i = 0; i < edges.size(); ++i)
    if (std::fabs(edges[i].start[0] - x) < 1e-5f && std::fabs(edges[i].start[2] - z) < 1e-5f) return i;
  return ~0u;
}

EdgeScene boxScene(const std::vector<std::vector<float>>& footprints) {
  EdgeScene scene;
  for (const auto& f : footprints) {
    // The footprint order is x0, z0, x1, z1, so f[1] belongs to the low corner's z and f[2] to the
    // high corner's x.
    const float lo[3] = {f[0], 0, f[1]}, hi[3] = {f[2], 3, f[3]};
    scene.solids.append(closedBox(lo, hi, 1));
  }
  weldInto(*scene.mesh, scene.solids);
  std::vector<kyxa::CandidateEdge> candidates;
  for (const auto& f : footprints) {
    // The four corners of the footprint, each with the edge from y = 0 to y = 3. Each candidate is
    // a list of mesh edges, here with a single entry.
    for (float x : {f[0], f[2]})
      for (float z : {f[1], f[3]}) candidates.push_back({edgeBetween(*scene.mesh, {x, 0, z}, {x, 3, z})});
  }
  kyxa::buildDiffractionEdgeMesh(candidates, *scene.mesh, {1, 0, 0}, 0.3f, false, scene.edges, scene.quads);
  scene.tracer.build(scene.solids.positions.data(), scene.solids.vertexCount(), scene.solids.triangles.data(),
                     scene.solids.triangleCount());
  // The quad vertices take four floats each, the solids' positions three.
  scene.edgeQuery.build(scene.quads.vertices.data(), scene.quads.vertices.size() / 4, scene.quads.triangles.data(),
                        scene.quads.triangles.size() / 3);
  return scene;
}

EdgeScene wallAndDoorway() {
  // Two thin boxes form the L with a gap of 0.1 between them. The pillars span x from 6 to 7 and
  // from 8 to 9, which leaves a doorway of width 1.
  return boxScene({{0, 0, 4, 0.2f}, {0, 0.3f, 0.2f, 4}, {6, 0, 7, 0.2f}, {8, 0, 9, 0.2f}});
}

EdgeScene boxGrid(std::uint32_t n) {
  std::vector<std::vector<float>> footprints;
  for (std::uint32_t i = 0; i < n; ++i)
    for (std::uint32_t j = 0; j < n; ++j) footprints.push_back({3.0f * i, 3.0f * j, 3.0f * i + 1, 3.0f * j + 1});
  return boxScene(footprints);
}

kyxa::DiffractionGraph denseGraph() {
  kyxa::DiffractionGraph graph;
  graph.lengthStep = 0.5f;
  graph.angleStep = 5.0f;
  graph.spreadAngle = 30.0f;
  graph.planeTolerance = 0.01f;
  graph.minimumRays = 64;
  graph.maximumRays = 256;
  graph.pointRays = 512;
  graph.hitsPerRay = 4;
  // Above the 15 other edges of the doorway scene, so the limit cuts no side short there.
  graph.neighbourLimit = 50;
  return graph;
}

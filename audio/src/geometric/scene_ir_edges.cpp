#include "geometric/scene_ir_edges.h"

#include <algorithm>
#include <vector>

#include "geometric/diffraction_edges.h"
#include "geometric/diffraction_graph.h"
#include "geometric/geometric_audio_context.h"
#include "geometric/scene.h"
#include "geometric/scene_ir.h"
#include "propagation/scene_ir/diffraction_path_search.h"
#include "mesh_simplification/chains/diffraction_chains.h"
#include "mesh_simplification/mesh_preparation.h"

namespace kyxa {

bool buildSceneIREdgeGraph(GeometricAudioContext& context, kyxAudioScene_& scene, SceneIR& set, ThreadPool& workers) {
  ThreadPool* pool = workers.getThreadCount() > 1 ? &workers : nullptr;
  const float p = scene.unitScale > 0 ? scene.unitScale : 1.0f, a = 1.0f / p, s = 0.1f * a;
  std::uint32_t vertexCount = 0, triangleCount = 0;
  if (!context.getSceneMesh(&scene, nullptr, &vertexCount, nullptr, &triangleCount)) return false;
  std::vector<float> vertices(3 * std::size_t(vertexCount));
  std::vector<std::uint32_t> triangles(3 * std::size_t(triangleCount));
  if (!context.getSceneMesh(&scene, vertices.data(), &vertexCount, triangles.data(), &triangleCount)) return false;
  std::vector<float> positions(4 * std::size_t(vertexCount));
  for (std::size_t v = 0; v < vertexCount; ++v) std::copy_n(&vertices[3 * v], 3, &positions[4 * v]);

  math::EditableMesh mesh;
  if (!math::prepareSceneMesh(positions.data(), vertexCount, triangles.data(), triangleCount, scene.unitScale, pool,
                              mesh))
    return false;
  math::EdgeChainList chains;
  if (!math::buildDiffractionChains(mesh, math::sceneChainSettings(scene.unitScale, pool), chains)) return false;
  std::vector<CandidateEdge> candidates(chains.size());
  for (std::uint32_t i = 0; i < chains.size(); ++i) candidates[i].assign(chains[i].begin(), chains[i].end());

  std::vector<DiffractionEdge> edges(set.points.size(), DiffractionEdge{});
  for (std::size_t i = 0; i < set.points.size(); ++i) {
    std::copy_n(set.points[i].centre, 4, edges[i].start);
    std::copy_n(set.points[i].centre, 4, edges[i].end);
  }
  EdgeExtractionSettings extraction;
  extraction.unitScale = p;
  extraction.angleExcess = 10.0f;
  extraction.minimumLength = 0.1f;  // metres, like the quad width: the extraction scales both
  DiffractionMesh quads;
  buildDiffractionEdgeMesh(candidates, mesh, extraction, 0.5f, true, edges, quads);
  TriangleQuery tracer, edgeQuery;
  if (!tracer.build(positions.data(), vertexCount, triangles.data(), triangleCount) ||
      !edgeQuery.build(quads.vertices.data(), quads.vertices.size() / 4, quads.triangles.data(),
                       quads.triangles.size() / 3))
    return false;

  DiffractionGraph graph = DiffractionGraph::sceneSettings(p, workers);
  graph.indexOffset = std::uint32_t(set.points.size());  // quads stand for the edges after the points
  if (!graph.build(tracer.tree, edgeQuery.tree, edges, set.edgeLinks)) return false;
  compactDiffractionEdges(edges, set.edgeNodes);
  DiffractionGraph::PruneSettings prune;
  prune.ratioThreshold = 0.9f;
  prune.minimumDetour = s;
  DetourSearch detours;
  prune.search = DetourSearch::find;
  prune.user = &detours;
  DiffractionGraph::pruneRedundantLinks(set.edgeNodes, set.edgeLinks, prune);
  return true;
}

}  // namespace kyxa

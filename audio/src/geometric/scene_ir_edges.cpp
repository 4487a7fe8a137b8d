/*
 * Turns a scene's triangles and a set's placed points into one graph of diffraction nodes joined
 * by links. The scene's meshes are gathered and made editable, chains of edges are found on them,
 * and a degenerate edge for each set point goes ahead of those. Two triangle queries, one over the
 * scene and one over quads built from the edges, then serve the linking, and pruning thins the
 * result. Until the graph is built the set is only read, so an earlier failure leaves its edge
 * arrays as they were.
 */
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

bool prepareSceneIRMesh(GeometricAudioContext& context, kyxAudioScene_& scene, ThreadPool* pool, SceneIRMesh& out) {
  GeometricAudioContext::GeometricAudioMeshPreprocessor& meshes = context.meshPreprocessor();
  std::uint32_t& vertexCount = out.vertexCount;
  std::uint32_t& triangleCount = out.triangleCount;
  // The first call passes null arrays and asks for the counts alone; the buffers are sized from
  // them before the second call fills them.
  if (!meshes.getSceneMesh(&scene, nullptr, &vertexCount, nullptr, &triangleCount)) return false;
  std::vector<float> vertices(3 * std::size_t(vertexCount));
  out.triangles.resize(3 * std::size_t(triangleCount));
  out.materials.resize(triangleCount);
  if (!meshes.getSceneMesh(&scene, vertices.data(), &vertexCount, out.triangles.data(), &triangleCount,
                           out.materials.data()))
    return false;
  out.positions.assign(4 * std::size_t(vertexCount), 0.0f);
  for (std::size_t v = 0; v < vertexCount; ++v) std::copy_n(&vertices[3 * v], 3, &out.positions[4 * v]);
  return math::prepareSceneMesh(out.positions.data(), vertexCount, out.triangles.data(), triangleCount,
                                out.materials.data(), scene.unitScale, pool, out.mesh);
}

bool buildSceneIREdgeGraph(GeometricAudioContext& context, kyxAudioScene_& scene, SceneIR& set, ThreadPool& workers) {
  ThreadPool* pool = workers.getThreadCount() > 1 ? &workers : nullptr;
  // A unit scale of zero or less counts as 1. The minimum detour s is 0.1 divided by the scale:
  // 0.01 gives a = 100 and s = 10.
  const float p = scene.unitScale > 0 ? scene.unitScale : 1.0f, a = 1.0f / p, s = 0.1f * a;
  SceneIRMesh gathered;
  if (!prepareSceneIRMesh(context, scene, pool, gathered)) return false;
  math::EditableMesh& mesh = gathered.mesh;
  math::EdgeChainList chains;
  if (!math::buildDiffractionChains(mesh, math::sceneChainSettings(scene.unitScale, pool), chains)) return false;
  std::vector<CandidateEdge> candidates(chains.size());
  for (std::uint32_t i = 0; i < chains.size(); ++i) candidates[i].assign(chains[i].begin(), chains[i].end());

  // Node i is set point i, an edge whose start and end coincide; merging sets relies on the points
  // coming first.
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
  if (!tracer.build(gathered.positions.data(), gathered.vertexCount, gathered.triangles.data(),
                    gathered.triangleCount) ||
      !edgeQuery.build(quads.vertices.data(), quads.vertices.size() / 4, quads.triangles.data(),
                       quads.triangles.size() / 3))
    return false;

  DiffractionGraph graph = DiffractionGraph::sceneSettings(p, workers);
  // With 5 points, quad 0 stands for edge 5 and quad 3 for edge 8.
  graph.indexOffset = std::uint32_t(set.points.size());  // quads stand for the edges after the points
  if (!graph.build(tracer.tree, edgeQuery.tree, edges, set.edgeLinks)) return false;
  compactDiffractionEdges(edges, set.edgeNodes);
  DiffractionGraph::PruneSettings prune;
  prune.ratioThreshold = 0.9f;
  prune.minimumDetour = s;
  DetourSearch detours;
  prune.search = DetourSearch::find;
  // Only the address is handed over, so the search object has to live until the pruning returns.
  prune.user = &detours;
  DiffractionGraph::pruneRedundantLinks(set.edgeNodes, set.edgeLinks, prune);
  return true;
}

}  // namespace kyxa

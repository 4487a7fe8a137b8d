/*
 * Prepares an uploaded mesh: optional simplification, then optional extraction of diffraction
 * edges from the mesh that results. `prepareUploadedMesh` repacks the input, runs the passes the
 * flags ask for and stores the edges with their quads. `linkDiffractionEdges` is a later step,
 * since it needs queries over both the main mesh and the quads, and the preparation does not build
 * the quads' one. A failed step ends the work with false and may leave the outputs partly filled.
 */
#include "geometric/upload_simplification.h"

#include <algorithm>
#include <thread>

#include "geometric/diffraction_edges.h"
#include "geometric/diffraction_graph.h"
#include "mesh_simplification/chains/diffraction_chains.h"
#include "mesh_simplification/editable_mesh.h"
#include "mesh_simplification/mesh_preparation.h"

namespace kyxa {
namespace {

// The converted mesh in the preparation's layout: four floats a vertex.
struct PreparationArrays {
  AlignedArray<float> positions;
  AlignedArray<std::uint32_t> triangles;
  AlignedArray<std::int32_t> materials;

  bool fill(const MeshData& converted) {
    const std::uint64_t vertexCount = converted.vertexCount();
    const std::uint64_t triangleCount = converted.triangles.size();
    // The vertex and triangle counts are later derived from these sizes, so the arrays must be
    // sized exactly.
    if (!positions.resize(4 * vertexCount) || !triangles.resize(3 * triangleCount) ||
        !materials.resize(triangleCount))
      return false;
    for (std::uint64_t v = 0; v < vertexCount; ++v) {
      // Source vertices are packed by three: vertex 2 goes from floats 6 to 8 into 8 to 10, and
      // float 11 is zeroed.
      std::copy_n(&converted.vertices[3 * v], 3, &positions[4 * v]);
      positions[4 * v + 3] = 0.0f;
    }
    for (std::uint64_t t = 0; t < triangleCount; ++t) {
      for (int c = 0; c < 3; ++c) triangles[3 * t + c] = std::uint32_t(converted.triangles[t][c]);
      materials[t] = std::int32_t(converted.triangleMaterials[t]);
    }
    return true;
  }
  std::uint32_t vertexCount() const { return std::uint32_t(positions.size() / 4); }
  std::uint32_t triangleCount() const { return std::uint32_t(materials.size()); }
};

float scaleOf(const kyxAudioMeshSimplificationParameters& parameters) {
  // A unit scale of 0 counts as 1, which also avoids the division by zero; 0.01 gives 100.
  return 1.0f / (parameters.unitScale == 0 ? 1.0f : parameters.unitScale);
}

// Extracts the mesh's candidate diffraction edges and their quads into `out`.
bool buildDiffractionMesh(math::EditableMesh& mesh, const kyxAudioMeshSimplificationParameters& parameters,
                          ThreadPool& workers, DiffractionMeshData& out) {
  const math::DiffractionChainSettings chainSettings =
      math::uploadChainSettings(parameters.unitScale, parameters.diffractionAngle, parameters.diffractionMinLength,
                                parameters.flags & 8u, workers.getThreadCount() ? &workers : nullptr);
  math::EdgeChainList chains;
  if (!math::buildDiffractionChains(mesh, chainSettings, chains)) return false;
  std::vector<CandidateEdge> candidates(chains.size());
  for (std::uint32_t i = 0; i < chains.size(); ++i) candidates[i].assign(chains[i].begin(), chains[i].end());

  EdgeExtractionSettings settings;
  settings.unitScale = parameters.unitScale;
  settings.angleExcess = parameters.diffractionAngle;
  settings.minimumLength = parameters.diffractionMinLength;
  DiffractionMesh quads;
  // The neighbours are left empty here; `linkDiffractionEdges` passes them to the graph build once
  // the quads' query exists.
  out.edges.clear();
  out.neighbours.clear();
  buildDiffractionEdgeMesh(candidates, mesh, settings, parameters.diffractionQuadLength, true, out.edges, quads);
  // The quads come with four floats a vertex and are stored with three, so 8 vertices shrink from
  // 32 floats to 24.
  const std::size_t vertexCount = quads.vertices.size() / 4, triangleCount = quads.triangles.size() / 3;
  if (!out.vertices.resize(3 * vertexCount) || !out.triangles.resize(triangleCount)) return false;
  for (std::size_t v = 0; v < vertexCount; ++v) std::copy_n(&quads.vertices[4 * v], 3, &out.vertices[3 * v]);
  for (std::size_t t = 0; t < triangleCount; ++t)
    out.triangles[t] = {quads.triangles[3 * t], quads.triangles[3 * t + 1], quads.triangles[3 * t + 2]};
  return true;
}

}  // namespace

std::uint64_t uploadThreadCount(const kyxAudioMeshSimplificationParameters* parameters, std::uint64_t triangleCount) {
  if (!parameters || triangleCount <= 4096) return 0;
  // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1. With 8
  // hardware threads, a requested 0 gives 8, 4 gives 4 and 32 gives 8; at 4096 triangles or fewer
  // the result is 0 whatever was asked.
  const std::uint64_t hardware = std::max(1u, std::thread::hardware_concurrency());
  return parameters->threadCount == 0 ? hardware : std::min(parameters->threadCount, hardware);
}

bool prepareUploadedMesh(const MeshData& converted, const kyxAudioMeshSimplificationParameters& parameters,
                         ThreadPool& workers, MeshData& simplified, DiffractionMeshData& diffraction) {
  const bool simplify = parameters.flags & 1u, diffract = parameters.flags & 2u;
  // With neither pass requested this succeeds and leaves both outputs untouched.
  if (!simplify && !diffract) return true;
  PreparationArrays arrays;
  if (!arrays.fill(converted)) return false;
  math::EditableMesh mesh;
  if (simplify) {
    math::PreparationSettings settings;
    settings.maxError = std::max(parameters.tolerance, 0.0f);
    settings.unitScale = parameters.unitScale;
    settings.meshWorkers = &workers;
    if (!math::prepareMesh(arrays.positions.data(), arrays.vertexCount(), arrays.triangles.data(),
                           arrays.triangleCount(), arrays.materials.data(), settings, simplified, &mesh))
      return false;
    AlignedArray<std::uint32_t> remap;
    // Edge extraction reads this mesh next, so its vertices are compacted first; the remap table
    // is not used afterwards.
    if (diffract && !mesh.compactVertices(remap)) return false;
  } else if (!math::buildCleanMesh(arrays.positions.data(), arrays.vertexCount(), arrays.triangles.data(),
                                   arrays.triangleCount(), arrays.materials.data(), 0.00001f * scaleOf(parameters),
                                   &workers, mesh)) {
    return false;
  }
  // `simplified` is written only by the simplifying branch; with diffraction alone the cleaned
  // mesh serves just for the edges.
  return !diffract || buildDiffractionMesh(mesh, parameters, workers, diffraction);
}

bool linkDiffractionEdges(const BVH& mainQuery, DiffractionMeshData& diffraction, float unitScale,
                          ThreadPool& workers) {
  const DiffractionGraph graph = DiffractionGraph::sceneSettings(unitScale, workers);
  return graph.build(mainQuery, diffraction.query, diffraction.edges, diffraction.neighbours);
}

}  // namespace kyxa

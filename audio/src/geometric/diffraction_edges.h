#pragma once

#include <cstdint>
#include <vector>

#include "geometric/bvh.h"
#include "geometric/diffraction_edge.h"
#include "mesh_simplification/editable_mesh.h"

namespace kyxa {

// The compact form the path search and the scene impulse-response sets hold.
struct alignas(16) SceneDiffractionEdge {
  float start[4];
  float end[4];
  float normalA[4];
  float normalB[4];
  float direction[4];  // unit, start to end; zero for a point edge
  float length;
  std::uint32_t listStart;
  std::uint32_t sideACount;
  std::uint32_t sideBCount;
};

// A candidate edge: a chain of mesh edge indices, each edge shared by two triangles.
using CandidateEdge = std::vector<std::uint32_t>;

struct EdgeExtractionSettings {
  float unitScale = 1.0f;     // 0 counts as 1
  float angleExcess = 0.0f;   // degrees beyond a flat pair an edge must bend
  float minimumLength = 0.0f;
};

// Two directions per kept edge: at its start and at its end.
struct EndDirections {
  float start[4];
  float end[4];
};

// Appends the candidates that are long enough and convex enough; with
// endDirections, the vertex directions at each kept edge's ends too.
void extractDiffractionEdges(const std::vector<CandidateEdge>& candidates, math::EditableMesh& mesh,
                             const EdgeExtractionSettings& settings, std::vector<DiffractionEdge>& edges,
                             std::vector<EndDirections>* endDirections);

// One quad (two triangles) per edge that rays can hit: triangle t stands for
// edge t / 2 of the edges it was built for.
struct DiffractionMesh {
  std::vector<float> vertices;  // four floats each
  std::vector<std::uint32_t> triangles;  // three indices each
};

// Extracts the edges and appends a quad for each new one.
void buildDiffractionEdgeMesh(const std::vector<CandidateEdge>& candidates, math::EditableMesh& mesh,
                              const EdgeExtractionSettings& settings, float quadWidth, bool useEndDirections,
                              std::vector<DiffractionEdge>& edges, DiffractionMesh& out);

void compactDiffractionEdges(const std::vector<DiffractionEdge>& edges, std::vector<SceneDiffractionEdge>& out);

// A triangle hierarchy over a mesh of four-float vertices and 32-bit triples, as
// the edge query and the tests' scene tracers use it.
struct TriangleQuery {
  std::vector<float> vertices;  // three floats each
  std::vector<BVH::Triangle> triangles;
  BVH tree;
  bool build(const float* vertices4, std::size_t vertexCount, const std::uint32_t* triangles3,
             std::size_t triangleCount);
};

}  // namespace kyxa

#pragma once

#include <cstdint>

#include "geometric/bvh.h"
#include "platform/memory.h"

namespace kyxa {

// The largest mesh an upload or a mesh file may carry: 3 T stays within the vertex limit.
constexpr std::uint32_t kMaxMeshVertices = 0xFFFFFFF;
constexpr std::uint32_t kMaxMeshTriangles = 0x5555555;

// The acoustic mesh of a mesh geometry: three floats a vertex, three indices a
// triangle and each triangle's material (its mesh group).
struct MeshData {
  AlignedArray<float> vertices;
  AlignedArray<BVH::Triangle> triangles;
  AlignedArray<std::uint32_t> triangleMaterials;

  std::uint64_t vertexCount() const { return vertices.size() / 3; }

  // Copies up to *vertexCount vertices (three floats) and *triangleCount index
  // triples and stores the numbers copied; a null array stores the mesh's count.
  // False when a count pointer is null (the vertex part is done before the
  // triangle count is looked at). Materials are not copied.
  bool copyOut(float* vertexOut, std::uint32_t* vertexCount, std::uint32_t* triangleOut,
               std::uint32_t* triangleCount) const;
};

}  // namespace kyxa

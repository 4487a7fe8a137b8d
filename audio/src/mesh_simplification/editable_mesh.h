#pragma once

#include <atomic>
#include <cstdint>

#include "mesh_simplification/record_array.h"
#include "mesh_simplification/small_array.h"
#include "mesh_simplification/vec4.h"
#include "platform/memory.h"

namespace kyxa {
struct MeshData;
}

namespace kyxa::math {

using IndexList = SmallArray<std::uint32_t, 9>;
using LabelList = SmallArray<std::int32_t, 9>;

struct Capsule {
  Vec4 a, b;
  float radius = 0;
};
struct FacePair {
  Vec4 n0, n1;
};
struct Box4 {
  Vec4 minimum, maximum;
};
class EdgeChainList;
struct ChainFilterSettings;
struct ChainSplitSettings;

// The working form of an acoustic mesh while it is prepared: vertices, explicit
// edges and triangles with two-way adjacency (vertex to edges, edge to
// triangles). Vertex positions live in their own dense array beside the vertex
// records, so that geometric tests read them without the adjacency. Removed
// records stay in place: a removed vertex has a NaN position, a removed edge or
// triangle all-ones indices.
//
// When memory runs short the mesh turns failed(): the operation that met it stops
// and later passes do nothing, so a failed preparation writes nothing back.
class EditableMesh {
 public:
  static constexpr std::uint32_t kRemoved = 0xFFFFFFFFu;

  struct Vertex {
    IndexList edges;
  };
  struct Edge {
    std::uint32_t a = kRemoved, b = kRemoved;
    SmallArray<std::uint32_t, 3> triangles;
    bool live() const { return a != kRemoved; }
    std::uint32_t other(std::uint32_t v) const { return a == v ? b : a; }
    bool joins(std::uint32_t u, std::uint32_t w) const { return (a == u && b == w) || (a == w && b == u); }
  };
  struct Triangle {
    std::uint32_t i[3] = {kRemoved, kRemoved, kRemoved};
    std::int32_t material = -1;
    bool live() const { return i[0] != kRemoved; }
    // All three compared, without a branch on which corner it is.
    bool has(std::uint32_t v) const { return (i[0] == v) | (i[1] == v) | (i[2] == v); }
    // Replaces the first corner equal to from.
    void replace(std::uint32_t from, std::uint32_t to);
    void remove() { i[0] = i[1] = i[2] = kRemoved; }
  };

  EditableMesh() = default;
  EditableMesh(const EditableMesh&) = delete;
  EditableMesh& operator=(const EditableMesh&) = delete;
  ~EditableMesh();

  // positions: four floats a vertex; triangles: three indices each; materials: one
  // per triangle (or null). With a remap from vertex welding, vertices merge through
  // it (the remap is rewritten to the new indices), out-of-range and degenerate
  // triangles are dropped and a triangle whose normal welding turned around has its
  // first two corners swapped. False when memory is short.
  bool build(const float* positions, std::uint32_t vertexCount, const std::uint32_t* triangles,
             std::uint32_t triangleCount, const std::int32_t* materials, std::uint32_t materialCount,
             std::uint32_t* remap);
  void reserve(std::uint32_t vertexCount, std::uint32_t triangleCount);
  bool failed() const { return failed_; }

  std::uint32_t vertexCount() const { return vertices_.size(); }
  std::uint32_t edgeCount() const { return edges_.size(); }
  std::uint32_t triangleCount() const { return triangles_.size(); }
  Vertex& vertex(std::uint32_t v) { return vertices_[v]; }
  const Vertex& vertex(std::uint32_t v) const { return vertices_[v]; }
  Edge& edge(std::uint32_t e) { return edges_[e]; }
  const Edge& edge(std::uint32_t e) const { return edges_[e]; }
  Triangle& triangle(std::uint32_t t) { return triangles_[t]; }
  const Triangle& triangle(std::uint32_t t) const { return triangles_[t]; }
  Vec4 position(std::uint32_t v) const { return positions_[v]; }
  // Starts loading the vertex's record, both lines of one that straddles two, and
  // its position. Always inlined: a call that only prefetches counts as free of
  // effects, and the compiler drops it.
  [[gnu::always_inline]] void prefetchVertex(std::uint32_t v) const {
    __builtin_prefetch(&vertices_[v]);
    __builtin_prefetch(reinterpret_cast<const char*>(&vertices_[v] + 1) - 1);
    __builtin_prefetch(&positions_[v]);
  }

  // Adjacency primitives; kRemoved when memory is short.
  std::uint32_t addVertex(Vec4 position);
  std::uint32_t addEdge(std::uint32_t u, std::uint32_t w);
  std::uint32_t findOrAddEdge(std::uint32_t u, std::uint32_t w);
  std::uint32_t addTriangle(std::uint32_t i0, std::uint32_t i1, std::uint32_t i2, std::int32_t material);
  void linkTriangle(std::uint32_t t);
  bool findEdge(std::uint32_t u, std::uint32_t w, std::uint32_t& out) const;
  void clearVertices();
  void clearEdges();
  void reserveVertices(std::uint32_t n);
  void reserveEdges(std::uint32_t n);
  void reserveTriangles(std::uint32_t n);
  // Appends to a list, turning the mesh failed when memory is short.
  template <class List, class T>
  bool append(List& list, T value) {
    if (list.append(value)) return true;
    failed_ = true;
    return false;
  }

  // Writes the live vertices and triangles into the mesh data, renumbered in order
  // (remap receives each live vertex's new index). Materials are rewritten only
  // when the last live triangle has one. False, with the mesh data unchanged, when
  // the mesh failed or memory is short.
  bool writeTo(MeshData& meshData, AlignedArray<std::uint32_t>& remap) const;

  // Clean-up passes.
  std::uint32_t removeDuplicateTriangles();
  std::uint32_t mergeDuplicateEdges();
  std::uint32_t mergeDuplicatesOfEdge(std::uint32_t e);
  std::uint32_t markUnusedVertices();
  void splitNonManifoldVertices();
  std::uint32_t findVertexSheets(std::uint32_t v, IndexList& triangles, LabelList& labels, std::uint32_t pivot);
  void splitVertex(std::uint32_t v, const IndexList& triangles, const LabelList& labels, std::uint32_t sheetCount);
  // Drops every removed vertex, renumbering vertices and triangles in order and
  // relinking the edges; remap receives each old vertex's new index or all ones.
  bool compactVertices(AlignedArray<std::uint32_t>& remap);

  // Splits boundary triangles at the vertices of other boundary edges lying on
  // them within the tolerance, in passes until one splits at most the given
  // fraction of the boundary edges. Answers the number of splits.
  std::uint32_t stitchBoundaryEdges(float tolerance, std::uint64_t maxPasses, float minSplitFraction);

  // Local edits.
  void removeTriangle(std::uint32_t t);
  // Moves e.b to position and removes e.a; survivors is scratch.
  void collapseEdge(std::uint32_t e, Vec4 position, IndexList& survivors, std::uint32_t& removedCount);
  // Makes e, shared by its first two triangles, join their opposite corners p and q.
  void flipEdge(std::uint32_t e, std::uint32_t p, std::uint32_t q);

  // Whether collapsing the edge to target keeps every surviving neighbour within
  // cosLimit of its stored unit normal, moves no vertex of an open border and
  // (when asked) none between materials.
  bool canCollapseEdge(std::uint32_t e, Vec4 target, const Vec4* triangleNormals, float cosLimit,
                       bool keepMaterialBorders) const;

  // Geometry.
  Vec4 triangleNormal(std::uint32_t t) const;
  float dihedralAngle(std::uint32_t e) const;
  float totalEdgeLength(const IndexList& chain) const;
  void chainCapsule(const IndexList& chain, Capsule& capsule) const;
  std::int32_t edgeChainFrame(const IndexList& chain, Capsule& capsule, float& length, Vec4& direction,
                              Vec4& bisector, FacePair& faces, FacePair* tangents) const;
  void edgeFrame(std::uint32_t e, float& length, Vec4& direction, Vec4& bisector, FacePair& faces,
                 FacePair* tangents) const;
  Box4 usedVertexBounds() const;

  // Diffraction-edge chains (chains/chain_filters.cpp): drops concave and
  // degenerate edges and short chains; clusters chains into nearby edges and
  // splits bent ones at a pivot.
  void filterChains(const ChainFilterSettings& settings, EdgeChainList& chains) const;
  bool splitChains(const ChainSplitSettings& settings, const EdgeChainList& in, EdgeChainList& out) const;
  bool splitBentChains(const ChainSplitSettings& settings, EdgeChainList& chains) const;
  void trianglesAroundVertex(std::uint32_t v, IndexList& list);
  Vec4 vertexNormal(std::uint32_t v, IndexList& scratch);

 private:
  bool splitBoundaryTriangle(std::uint32_t f, std::uint32_t d);
  // Whether another live triangle over t's corners is linked to an edge joining t's
  // first two corners (every copy of t is, so none elsewhere when this is false).
  bool hasTwinOnFirstEdge(std::uint32_t t) const;

  RecordArray<Vertex> vertices_;
  RecordArray<Vec4> positions_;  // one per vertex record
  RecordArray<Edge> edges_;
  RecordArray<Triangle> triangles_;
  std::atomic<bool> failed_{false};  // collapse jobs may set it
};

// The frame of a wedge with the given direction and face normals; answers the
// sign of the second face's normal against the in-plane axis.
std::int32_t wedgeFrame(Vec4 direction, const FacePair& faces, Vec4& bisector, FacePair* tangents);

}  // namespace kyxa::math

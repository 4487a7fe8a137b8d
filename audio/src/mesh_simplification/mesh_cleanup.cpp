/*
 * Strips redundancy from a triangle mesh in place: triangles over the same three corners, parallel
 * edges between the same two vertices, and vertices without edges. Vertices, edges and triangles
 * refer to one another by index, so the removal passes just mark records dead and leave the other
 * indices as they are. compactVertices then closes the gaps, renumbers corners through a remap and
 * rebuilds the edges. Once failed_ is set, the passes do nothing and return 0 or false.
 */
#include "mesh_simplification/editable_mesh.h"

namespace kyxa::math {

bool EditableMesh::hasTwinOnFirstEdge(std::uint32_t t) const {
  const Triangle& tri = triangles_[t];
  // A twin shares corners 0 and 1 too, so it is listed on an edge joining them and just the third
  // corner needs testing. The scan does not stop at the first such edge, because parallel edges
  // may not be merged yet.
  for (std::uint32_t g : vertices_[tri.i[0]].edges) {
    if (!edges_[g].joins(tri.i[0], tri.i[1])) continue;
    for (std::uint32_t f : edges_[g].triangles)
      if (f != t && triangles_[f].live() && triangles_[f].has(tri.i[2])) return true;
  }
  return false;
}

std::uint32_t EditableMesh::removeDuplicateTriangles() {
  if (failed_) return 0;
  std::uint32_t removed = 0;
  IndexList around;
  const std::uint32_t count = triangles_.size();
  for (std::uint32_t t = 0; t < count; ++t) {
    if (!triangles_[t].live() || !hasTwinOnFirstEdge(t)) continue;
    for (int k = 0; k < 3 && triangles_[t].live(); ++k) {
      around.clear();
      // The list is a snapshot, so removeTriangle may edit the edge lists during the loop below.
      // Triangle t stays and its copies go.
      trianglesAroundVertex(triangles_[t].i[k], around);
      for (std::uint32_t f : around) {
        if (f == t || !triangles_[f].live()) continue;
        const Triangle& tri = triangles_[t];
        if (triangles_[f].has(tri.i[0]) && triangles_[f].has(tri.i[1]) && triangles_[f].has(tri.i[2])) {
          removeTriangle(f);
          ++removed;
        }
      }
    }
  }
  return removed;
}

std::uint32_t EditableMesh::mergeDuplicatesOfEdge(std::uint32_t e) {
  std::uint32_t merges = 0;
  for (int k = 0; k < 2; ++k) {
    const std::uint32_t p = k == 0 ? edges_[e].a : edges_[e].b;
    for (std::uint32_t position = 0; position < vertices_[p].edges.size(); ++position) {
      const std::uint32_t g = vertices_[p].edges[position];
      if (g == e || !edges_[g].joins(edges_[e].a, edges_[e].b)) continue;
      // Both ends drop g and list e once, so no vertex is left naming the dead edge.
      for (std::uint32_t end : {edges_[e].a, edges_[e].b}) {
        IndexList& list = vertices_[end].edges;
        list.removeValue(g);
        if (!list.contains(e)) append(list, e);
      }
      for (std::uint32_t t : edges_[g].triangles)
        if (!edges_[e].triangles.contains(t)) append(edges_[e].triangles, t);
      // The mark makes mergeDuplicateEdges skip g later. If edges 4 and 9 both join vertices 2 and
      // 7, edge 4 takes over the triangles of 9, and 9 is no longer live when its turn comes.
      edges_[g].a = edges_[g].b = kRemoved;
      edges_[g].triangles.clear();
      ++merges;
    }
  }
  return merges;
}

std::uint32_t EditableMesh::mergeDuplicateEdges() {
  if (failed_) return 0;
  std::uint32_t merges = 0;
  const std::uint32_t count = edges_.size();
  for (std::uint32_t e = 0; e < count; ++e)
    if (edges_[e].live()) merges += mergeDuplicatesOfEdge(e);
  return merges;
}

std::uint32_t EditableMesh::markUnusedVertices() {
  if (failed_) return 0;
  std::uint32_t unused = 0;
  for (std::uint32_t v = 0; v < vertices_.size(); ++v) {
    if (!vertices_[v].edges.empty()) continue;
    // The marker in the position is what compactVertices tests. A vertex marked earlier still has
    // no edges, so another call counts it again.
    positions_[v] = removedPosition();
    ++unused;
  }
  return unused;
}

bool EditableMesh::compactVertices(AlignedArray<std::uint32_t>& remap) {
  if (failed_ || !remap.resize(vertices_.size())) return false;
  clearEdges();
  std::uint32_t next = 0;
  for (std::uint32_t v = 0; v < vertices_.size(); ++v) {
    if (isRemovedPosition(positions_[v])) {
      remap[v] = kRemoved;
      continue;
    }
    // next never passes v, so the copy overwrites no entry still to be read. With vertex 1 of 4
    // removed, remap becomes 0, kRemoved, 1, 2.
    positions_[next] = positions_[v];
    vertices_[next].edges.clear();
    remap[v] = next++;
  }
  for (std::uint32_t v = next; v < vertices_.size(); ++v) vertices_[v].edges.clear();
  vertices_.truncate(next);
  positions_.truncate(next);
  std::uint32_t c = 0;
  for (std::uint32_t t = 0; t < triangles_.size(); ++t) {
    if (!triangles_[t].live()) continue;
    Triangle moved = triangles_[t];
    for (std::uint32_t& corner : moved.i) corner = remap[corner];
    if (!moved.live() || moved.i[1] == kRemoved || moved.i[2] == kRemoved) continue;  // names a NaN vertex
    triangles_[c] = moved;
    linkTriangle(c++);
  }
  triangles_.truncate(c);
  return !failed_;
}

}  // namespace kyxa::math

/*
 * Closes cracks between open borders by splitting a border triangle at a vertex that lies close to
 * its open edge. stitchBoundaryEdges works in passes: it collects the edges with one triangle,
 * builds a search tree over them, and picks for each the nearest fitting vertex, which
 * splitBoundaryTriangle then works in. The list and tree describe the mesh at the start of a pass,
 * so edges made by a split wait for the next one.
 */
#include <algorithm>
#include <new>
#include <vector>

#include "mesh_simplification/editable_mesh.h"
#include "mesh_simplification/mesh_edge_bvh.h"

namespace kyxa::math {

// Edge f (h-i) belongs to triangle t, whose third corner is m. t becomes h, d, m, the new q covers
// d, i, m, and f is reused as the inner edge m-d between them. Nothing is rolled back on a false
// return.
bool EditableMesh::splitBoundaryTriangle(std::uint32_t f, std::uint32_t d) {
  const std::uint32_t h = edges_[f].a, i = edges_[f].b;
  const std::uint32_t t = edges_[f].triangles[0];
  std::uint32_t m = triangles_[t].i[0];
  for (std::uint32_t c : triangles_[t].i) {
    if (c != h && c != i) {
      m = c;
      break;
    }
  }
  const Vec4 before = triangleNormal(t);
  triangles_[t].replace(i, d);
  const std::uint32_t q = addTriangle(d, i, m, triangles_[t].material);
  if (q == kRemoved) return false;
  // q has to face the way t did before the split.
  if (dot(triangleNormal(q), before) < 0) std::swap(triangles_[q].i[1], triangles_[q].i[2]);
  edges_[f].a = m;
  edges_[f].b = d;
  if (!append(edges_[f].triangles, q)) return false;
  vertices_[h].edges.removeValue(f);
  vertices_[i].edges.removeValue(f);
  if (!append(vertices_[m].edges, f) || !append(vertices_[d].edges, f)) return false;
  // A new edge from D is entered in D's list first, then in the other end's.
  auto share = [&](std::uint32_t end, std::uint32_t triangle, bool unique) {
    std::uint32_t e;
    if (findEdge(d, end, e)) {
      if (!unique || !edges_[e].triangles.contains(triangle)) return append(edges_[e].triangles, triangle);
      return true;
    }
    const std::uint32_t added = addEdge(d, end);  // listed at D first, then at the other end
    if (added == kRemoved) return false;
    std::swap(edges_[added].a, edges_[added].b);
    return append(edges_[added].triangles, triangle);
  };
  // If d already has an edge to h or i, the triangle joins that edge, and this is what closes the
  // crack.
  if (!share(h, t, true) || !share(i, q, false)) return false;
  std::uint32_t im;
  // i-m used to border t and now borders q.
  if (findEdge(i, m, im)) {
    edges_[im].triangles.removeValue(t);
    if (!append(edges_[im].triangles, q)) return false;
  }
  return true;
}

std::uint32_t EditableMesh::stitchBoundaryEdges(float tolerance, std::uint64_t maxPasses, float minSplitFraction) {
  if (failed_) return 0;
  const Vec4 margin{tolerance, tolerance, tolerance, 0};
  const float fraction = std::clamp(minSplitFraction, 0.0f, 1.0f);
  auto boundary = [&](std::uint32_t e) { return edges_[e].live() && edges_[e].triangles.size() == 1; };
  std::uint32_t total = 0;
  MeshEdgeBVH tree;
  std::vector<std::uint32_t> list, found;
  for (std::uint64_t pass = 0; pass < maxPasses; ++pass) {
    try {
      list.clear();
      for (std::uint32_t e = 0; e < edges_.size(); ++e)
        if (boundary(e)) list.push_back(e);
    } catch (const std::bad_alloc&) {
      failed_ = true;
      return total;
    }
    if (list.empty()) break;
    if (!tree.build(*this, list.data(), std::uint32_t(list.size()))) {
      failed_ = true;
      return total;
    }
    std::uint32_t splits = 0;
    for (std::uint32_t k = std::uint32_t(list.size()); k-- > 0;) {
      const std::uint32_t f = list[k];
      // An earlier split in this pass may have given the edge its second triangle.
      if (!boundary(f)) continue;
      const std::uint32_t h = edges_[f].a, i = edges_[f].b;
      const Triangle& tri = triangles_[edges_[f].triangles[0]];
      std::uint32_t m = tri.i[0];
      for (std::uint32_t c : tri.i) {
        if (c != h && c != i) {
          m = c;
          break;
        }
      }
      const Vec4 j = position(h), kk = position(i);
      found.clear();
      if (!tree.queryBox({minimum(j, kk) - margin, maximum(j, kk) + margin}, found)) {
        failed_ = true;
        return total;
      }
      const Vec4 span = kk - j;
      const float spanLength = length(span);
      const Vec4 dir = unit(span);
      float best = tolerance;
      std::uint32_t chosen = kRemoved;
      for (std::uint32_t element : found) {
        // The tree answers with positions in list, not with edge numbers.
        const std::uint32_t z = list[element];
        if (z == f || !boundary(z)) continue;
        for (std::uint32_t o : {edges_[z].a, edges_[z].b}) {
          if (tri.has(o)) continue;
          bool joined = false;
          // A vertex already linked to m would make the inner edge m-o a duplicate.
          for (std::uint32_t g : vertices_[o].edges) joined = joined || edges_[g].a == m || edges_[g].b == m;
          if (joined) continue;
          const Vec4 p = position(o);
          // This near to an end, the split would leave a very short edge.
          if (length(p - j) <= tolerance || length(p - kk) <= tolerance) continue;
          const float t = std::clamp(dot(p - j, dir), 0.0f, spanLength);
          const float dist = length(j + dir * t - p);
          if (dist <= best) {
            chosen = o;
            best = dist;
          }
        }
      }
      if (chosen == kRemoved) continue;
      if (!splitBoundaryTriangle(f, chosen)) return total + splits;
      ++splits;
    }
    total += splits;
    // With 200 open edges and a fraction of 0.1, a pass of 20 splits or fewer is the last; a pass
    // without splits always is.
    if (splits <= std::uint32_t(float(list.size()) * fraction)) break;
  }
  return total;
}

}  // namespace kyxa::math

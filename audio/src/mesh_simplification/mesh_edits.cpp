/*
 * Makes three local edits to the linked mesh: removing a triangle, collapsing an edge into one of
 * its ends and flipping an edge between its two triangles. Vertices list their edges, edges list
 * their triangles and triangles name their corners, so each edit has to repair all the links it
 * touches. Removed records keep their place and are marked dead, which leaves the indices of the
 * others unchanged.
 */
#include "mesh_simplification/editable_mesh.h"

namespace kyxa::math {
namespace {

bool degenerate(const EditableMesh::Triangle& t) {
  return t.i[0] == t.i[1] || t.i[1] == t.i[2] || t.i[0] == t.i[2];
}

}  // namespace

void EditableMesh::removeTriangle(std::uint32_t t) {
  Triangle& tri = triangles_[t];
  std::uint32_t found[3];
  bool has[3];
  for (int k = 0; k < 3; ++k) has[k] = findEdge(tri.i[k], tri.i[(k + 1) % 3], found[k]);
  for (int k = 0; k < 3; ++k) {
    if (!has[k]) continue;
    Edge& e = edges_[found[k]];
    e.triangles.removeValue(t);
    // The live test matters when two sides give the same edge, as with corners 5, 8, 5: the second
    // visit would otherwise index vertices_ with kRemoved.
    if (e.triangles.empty() && e.live()) {
      vertices_[e.a].edges.removeValue(found[k]);
      vertices_[e.b].edges.removeValue(found[k]);
      e.a = e.b = kRemoved;
    }
  }
  tri.remove();
}

// Vertex b survives at the new position and a is merged into it. removedCount counts each triangle
// once, as it goes from live to dead.
void EditableMesh::collapseEdge(std::uint32_t e, Vec4 position, IndexList& survivors, std::uint32_t& removedCount) {
  const std::uint32_t a = edges_[e].a, b = edges_[e].b;
  positions_[b] = position;
  removedCount = 0;
  // These triangles must die first, so that the walk below recognises the other edges of a they
  // leaned on as lost.
  for (std::uint32_t t : edges_[e].triangles) {
    if (triangles_[t].live()) ++removedCount;
    triangles_[t].remove();
  }
  survivors.clear();
  const IndexList& aEdges = vertices_[a].edges;
  for (std::uint32_t g : aEdges) {
    Edge& edge = edges_[g];
    bool lost = edge.triangles.empty();
    for (std::uint32_t t : edge.triangles) {
      Triangle& tri = triangles_[t];
      if (tri.live()) {
        tri.replace(a, b);
        if (degenerate(tri)) {
          tri.remove();
          ++removedCount;
        }
      }
      lost = lost || !tri.live();
    }
    // Take dead triangle (a, b, y) and neighbour (a, y, z). Edge a-y is lost, the neighbour, now
    // (b, y, z), becomes a survivor, and the loop over the edges of b hangs it on b-y in place of
    // the dead one.
    if (lost) {
      const std::uint32_t x = edge.a == a ? edge.b : edge.a;
      vertices_[x].edges.removeValue(g);
      for (std::uint32_t t : edge.triangles)
        if (triangles_[t].live()) append(survivors, t);
      edge.triangles.clear();
      edge.a = edge.b = kRemoved;
    } else {
      if (edge.a == a) {
        edge.a = b;
      } else {
        edge.b = b;
      }
      if (!vertices_[b].edges.contains(g)) append(vertices_[b].edges, g);
    }
  }
  const std::uint32_t count = vertices_[b].edges.size();
  for (std::uint32_t k = 0; k < count; ++k) {
    Edge& h = edges_[vertices_[b].edges[k]];
    bool dropped = false;
    for (std::uint32_t j = 0; j < h.triangles.size();) {
      if (!triangles_[h.triangles[j]].live()) {
        h.triangles.removeAt(j);
        dropped = true;
      } else {
        ++j;
      }
    }
    if (!dropped) continue;
    const std::uint32_t y = h.other(b);
    for (std::uint32_t t : survivors)
      if (triangles_[t].has(y) && !h.triangles.contains(t)) append(h.triangles, t);
  }
  positions_[a] = removedPosition();
  // Cleared last, because aEdges refers to this very list.
  vertices_[a].edges.clear();
}

// Edge e must have two triangles, with p the third corner of the first and q that of the second.
// With e = 1-2, p = 3 and q = 4, triangles (1, 2, 3) and (2, 1, 4) become (1, 4, 3) and (2, 3, 4),
// which keeps their winding.
void EditableMesh::flipEdge(std::uint32_t e, std::uint32_t p, std::uint32_t q) {
  const std::uint32_t u = edges_[e].a, w = edges_[e].b;
  const std::uint32_t t1 = edges_[e].triangles[0], t2 = edges_[e].triangles[1];
  triangles_[t1].replace(w, q);
  triangles_[t2].replace(u, p);
  // Unlinks e from the vertex and hands its edge to the given corner from one triangle to the
  // other. The remaining two outer edges keep their triangles.
  auto walk = [&](std::uint32_t vertex, std::uint32_t corner, std::uint32_t from, std::uint32_t to) {
    IndexList& list = vertices_[vertex].edges;
    for (std::uint32_t k = 0; k < list.size();) {
      const std::uint32_t g = list[k];
      if (g == e) {
        list.removeAt(k);
        continue;
      }
      if (edges_[g].joins(vertex, corner)) {
        edges_[g].triangles.removeValue(from);
        append(edges_[g].triangles, to);
      }
      ++k;
    }
  };
  walk(u, q, t2, t1);
  walk(w, p, t1, t2);
  append(vertices_[p].edges, e);
  append(vertices_[q].edges, e);
  edges_[e].a = p;
  edges_[e].b = q;
}

}  // namespace kyxa::math

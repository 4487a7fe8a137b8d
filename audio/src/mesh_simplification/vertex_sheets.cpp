/*
 * Gives the separate sheets of triangles that meet at a vertex a vertex each, starting from edges
 * with more than two triangles. splitNonManifoldVertices visits both ends of such an edge:
 * findVertexSheets labels the triangles around the end by sheet, and splitVertex uses the labels
 * to move triangles and edges onto copies of the vertex. The triangle list and the labels run in
 * parallel and must come from the same call. failed_ marks a shortage of memory and ends the outer
 * loops.
 */
#include "mesh_simplification/editable_mesh.h"

namespace kyxa::math {
namespace {

struct Face {
  Vec4 normal;
  float area = 0;
};

// The unit normals and areas of the triangles around a vertex: 32 inline, then a
// block from the hooks.
class FaceList {
 public:
  // The size is set even when the block cannot be had, so after false no entry may be read: with n
  // = 33 the index operator already goes to spill_.
  bool resize(std::uint32_t n) {
    size_ = n;
    return n <= kInline || spill_.resize(n);
  }
  Face& operator[](std::uint32_t i) { return size_ <= kInline ? inline_[i] : spill_[i]; }

 private:
  static constexpr std::uint32_t kInline = 32;
  Face inline_[kInline];
  AlignedArray<Face> spill_;
  std::uint32_t size_ = 0;
};

// The first corner of t that is neither u nor w.
std::uint32_t thirdCorner(const EditableMesh::Triangle& t, std::uint32_t u, std::uint32_t w) {
  for (std::uint32_t c : t.i)
    if (c != u && c != w) return c;
  return t.i[0];
}

}  // namespace

// Returns the number of sheets, with labels[j] the sheet of triangle around[j]. 0 stands for a
// vertex without edges or triangles, and for short memory.
std::uint32_t EditableMesh::findVertexSheets(std::uint32_t k, IndexList& around, LabelList& labels,
                                             std::uint32_t pivot) {
  around.clear();
  labels.clear();
  if (vertices_[k].edges.empty()) return 0;
  trianglesAroundVertex(k, around);
  FaceList faces;
  if (!faces.resize(around.size())) {
    failed_ = true;
    return 0;
  }
  for (std::uint32_t j = 0; j < around.size(); ++j) {
    if (!append(labels, -1)) return 0;
    const Vec4 n = triangleNormal(around[j]);
    faces[j] = {unit(n), 0.5f * length(n)};
  }
  // With no pivot given, the walk starts from the first edge that has more than two triangles,
  // where sheets meet, or else from the vertex's first edge.
  if (pivot == kRemoved) {
    const IndexList& edges = vertices_[k].edges;
    pivot = edges_[edges[0]].other(k);
    for (std::uint32_t e : edges) {
      if (edges_[e].triangles.size() > 2) {
        const std::uint32_t other = edges_[e].other(k);
        if (other != kRemoved) pivot = other;
        break;
      }
    }
  }
  const Vec4 u = position(k);
  for (std::int32_t sheet = 0;; ++sheet) {
    std::uint32_t seed = kRemoved, d = kRemoved, previous = kRemoved;
    for (std::uint32_t j = 0; j < around.size(); ++j) {
      if (labels[j] != -1) continue;
      const Triangle& t = triangles_[around[j]];
      if (t.has(pivot)) {
        seed = j;
        d = thirdCorner(t, k, pivot);
        previous = pivot;
        break;
      }
      seed = j;
    }
    if (seed == kRemoved) return std::uint32_t(sheet);
    if (previous == kRemoved) {
      const Triangle& t = triangles_[around[seed]];
      d = thirdCorner(t, k, k);
      previous = thirdCorner(t, k, d);
    }
    labels[seed] = sheet;
    // m, l and d follow the walk: the normal of the last triangle taken, the position of the
    // corner behind, and the corner whose edge with k is crossed next.
    Vec4 m = faces[seed].normal;
    Vec4 l = position(previous);
    for (;;) {
      const Vec4 n = position(d);
      const Vec4 axis = unit(n - u);
      auto perp = [&](Vec4 x) { return x - axis * dot(x, axis); };
      float best = -3.4028235e38f;
      std::uint32_t chosen = kRemoved;
      for (std::uint32_t j = 0; j < around.size(); ++j) {
        const Triangle& t = triangles_[around[j]];
        if (labels[j] != -1 || !t.has(k) || !t.has(d)) continue;
        const Vec4 q = position(thirdCorner(t, k, d));
        const Vec4 w = q - m * dot(q - u, m);
        // Positive when the candidate, laid into the last triangle's plane, falls on the same side
        // of the shared edge as that triangle, that is, when it folds back. The penalty is then
        // its projected area over its own area.
        const float side = dot(perp(l - u), perp(w - u));
        float penalty = 0;
        if (side > 0 && faces[j].area > 0) penalty = length(cross(w - n, u - n)) * 0.5f / faces[j].area;
        // A flat continuation scores 1 - 0 = 1, a right-angle turn 0, and a triangle folded flat
        // onto the last one with the opposite normal -1 - 1 = -2.
        const float score = dot(m, faces[j].normal) - penalty;
        if (score > best) {
          best = score;
          chosen = j;
          labels[j] = sheet;
        }
      }
      if (chosen == kRemoved) break;
      const std::uint32_t next = thirdCorner(triangles_[around[chosen]], k, d);
      m = faces[chosen].normal;
      l = n;
      d = next;
      if (d == pivot) break;
    }
  }
}

void EditableMesh::splitVertex(std::uint32_t v, const IndexList& around, const LabelList& labels,
                               std::uint32_t sheetCount) {
  // Sheet 0 keeps v, so a count of 0 or 1 changes nothing.
  for (std::uint32_t s = 1; s < sheetCount && !failed_; ++s) {
    const std::uint32_t nv = addVertex(position(v));
    if (nv == kRemoved) return;
    for (std::uint32_t j = 0; j < around.size(); ++j)
      if (labels[j] == std::int32_t(s)) triangles_[around[j]].replace(v, nv);
    // Backwards, because removeAt fills the freed slot with the last entry, which has been visited
    // by then.
    for (std::uint32_t k = vertices_[v].edges.size(); k-- > 0;) {
      const std::uint32_t e = vertices_[v].edges[k];
      bool hasNew = false, hasOld = false;
      for (std::uint32_t t : edges_[e].triangles) {
        (triangles_[t].has(nv) ? hasNew : hasOld) = true;
      }
      if (!hasNew) continue;
      if (hasOld) {
        const std::uint32_t ne = addEdge(edges_[e].other(v), nv);
        if (ne == kRemoved) return;
        // Taken after addEdge, since growing the edge array could move the list.
        SmallArray<std::uint32_t, 3>& list = edges_[e].triangles;
        for (std::uint32_t j = list.size(); j-- > 0;) {
          const std::uint32_t t = list[j];
          if (!triangles_[t].has(nv)) continue;
          list.removeAt(j);
          if (!append(edges_[ne].triangles, t)) return;
        }
      } else {
        if (edges_[e].a == v) {
          edges_[e].a = nv;
        } else {
          edges_[e].b = nv;
        }
        vertices_[v].edges.removeAt(k);
        if (!append(vertices_[nv].edges, e)) return;
      }
    }
  }
}

void EditableMesh::splitNonManifoldVertices() {
  IndexList around;
  LabelList labels;
  // The size is read anew on each pass, so edges added by a split are visited too.
  for (std::uint32_t i = 0; i < edges_.size() && !failed_; ++i) {
    if (!edges_[i].live() || edges_[i].triangles.size() <= 2) continue;
    const std::uint32_t sheets = findVertexSheets(edges_[i].a, around, labels, edges_[i].b);
    if (sheets > 1) splitVertex(edges_[i].a, around, labels, sheets);
    const std::uint32_t b = edges_[i].b;
    // The split at the other end may have left this edge with two triangles or fewer, so the pivot
    // here is chosen afresh.
    const std::uint32_t more = findVertexSheets(b, around, labels, kRemoved);
    if (more > 1) splitVertex(b, around, labels, more);
  }
}

}  // namespace kyxa::math

/*
 * Builds the editable mesh from raw arrays, ties vertices, edges and triangles together by index,
 * and writes the live part back to mesh data. A build adds the vertices first, then stores and
 * links one triangle at a time, which creates or reuses the edges under it. Writing back leaves
 * the records as they are and renumbers what is live. A failed allocation while adding or
 * reserving sets failed_, which stops the build loops and makes writeTo refuse.
 */
#include "mesh_simplification/editable_mesh.h"

#include <bit>
#include <cstring>

#include "geometric/mesh_data.h"

namespace kyxa::math {
namespace {

Vec4 loadPosition(const float* positions, std::uint32_t v) {
  return {positions[4 * v], positions[4 * v + 1], positions[4 * v + 2], positions[4 * v + 3]};
}

}  // namespace

void EditableMesh::Triangle::replace(std::uint32_t from, std::uint32_t to) {
  for (std::uint32_t& corner : i) {
    if (corner == from) {
      corner = to;
      return;
    }
  }
}

EditableMesh::~EditableMesh() {
  clearVertices();
  clearEdges();
}

void EditableMesh::clearVertices() {
  for (Vertex& v : vertices_) v.edges.clear();
  vertices_.truncate(0);
  positions_.truncate(0);
}

void EditableMesh::clearEdges() {
  for (Edge& e : edges_) e.triangles.clear();
  edges_.truncate(0);
}

void EditableMesh::reserveVertices(std::uint32_t n) {
  if (!vertices_.reserve(n) || !positions_.reserve(n)) failed_ = true;
}
void EditableMesh::reserveEdges(std::uint32_t n) {
  if (!edges_.reserve(n)) failed_ = true;
}
void EditableMesh::reserveTriangles(std::uint32_t n) {
  if (!triangles_.reserve(n)) failed_ = true;
}

void EditableMesh::reserve(std::uint32_t vertexCount, std::uint32_t triangleCount) {
  // A closed sphere-like surface has V + T - 2 edges, so the sum plus 5% leaves some slack: 502
  // vertices and 1000 triangles need 1500 edges and get room for 1577. The sum is 64-bit so that
  // large counts cannot wrap.
  const auto edgeCount = std::uint32_t(1.05f * float(std::uint64_t(vertexCount) + triangleCount));
  auto ask = [&](auto& array, std::uint32_t n) {
    if (n != 0 && n >= array.size() && n > array.capacity() && !array.reserve(n)) failed_ = true;
  };
  ask(vertices_, vertexCount);
  ask(positions_, vertexCount);
  ask(triangles_, triangleCount);
  ask(edges_, edgeCount);
}

std::uint32_t EditableMesh::addVertex(Vec4 position) {
  if (!positions_.push(position)) {
    failed_ = true;
    return kRemoved;
  }
  if (!vertices_.append()) {
    // Takes back the position just pushed, since both arrays must keep the same length for one
    // index to serve them.
    positions_.truncate(vertices_.size());
    failed_ = true;
    return kRemoved;
  }
  return vertices_.size() - 1;
}

std::uint32_t EditableMesh::addEdge(std::uint32_t u, std::uint32_t w) {
  Edge* e = edges_.append();
  if (!e) {
    failed_ = true;
    return kRemoved;
  }
  e->a = u;
  e->b = w;
  const std::uint32_t index = edges_.size() - 1;
  if (!append(vertices_[u].edges, index)) return kRemoved;
  if (!append(vertices_[w].edges, index)) return kRemoved;
  return index;
}

// Searching u's list alone is enough because addEdge enters each edge in the lists of both ends.
bool EditableMesh::findEdge(std::uint32_t u, std::uint32_t w, std::uint32_t& out) const {
  for (std::uint32_t e : vertices_[u].edges) {
    if (edges_[e].joins(u, w)) {
      out = e;
      return true;
    }
  }
  return false;
}

std::uint32_t EditableMesh::findOrAddEdge(std::uint32_t u, std::uint32_t w) {
  std::uint32_t e;
  return findEdge(u, w, e) ? e : addEdge(u, w);
}

std::uint32_t EditableMesh::addTriangle(std::uint32_t i0, std::uint32_t i1, std::uint32_t i2, std::int32_t material) {
  Triangle* t = triangles_.append();
  if (!t) {
    failed_ = true;
    return kRemoved;
  }
  t->i[0] = i0;
  t->i[1] = i1;
  t->i[2] = i2;
  t->material = material;
  return triangles_.size() - 1;
}

// Links the sides 0-1, 1-2 and 2-0. A neighbour that runs along a side in the opposite direction
// finds the same edge, since joins ignores direction, so the two triangles end up in one edge's
// list. The reference to the triangle holds throughout because only edges and lists grow here.
void EditableMesh::linkTriangle(std::uint32_t t) {
  const Triangle& tri = triangles_[t];
  for (int k = 0; k < 3 && !failed_; ++k) {
    const std::uint32_t e = findOrAddEdge(tri.i[k], tri.i[(k + 1) % 3]);
    if (e != kRemoved) append(edges_[e].triangles, t);
  }
}

bool EditableMesh::build(const float* positions, std::uint32_t vertexCount, const std::uint32_t* triangles,
                         std::uint32_t triangleCount, const std::int32_t* materials, std::uint32_t materialCount,
                         std::uint32_t* remap) {
  clearVertices();
  clearEdges();
  triangles_.truncate(0);
  failed_ = false;
  auto materialOf = [&](std::uint32_t j) { return materials && j < materialCount ? materials[j] : -1; };
  if (!remap) {
    reserve(vertexCount, triangleCount);
    for (std::uint32_t v = 0; v < vertexCount && !failed_; ++v) addVertex(loadPosition(positions, v));
    for (std::uint32_t j = 0; j < triangleCount && !failed_; ++j) {
      const std::uint32_t* c = triangles + 3 * j;
      // Out-of-range corners are dropped here too: nothing may index past the vertices.
      if (c[0] >= vertexCount || c[1] >= vertexCount || c[2] >= vertexCount) continue;
      const std::uint32_t t = addTriangle(c[0], c[1], c[2], materialOf(j));
      if (t != kRemoved) linkTriangle(t);
    }
    return !failed_;
  }
  if (vertexCount) reserveVertices(vertexCount);
  for (std::uint32_t i = 0; i < vertexCount && !failed_; ++i) {
    if (remap[i] == i) {
      remap[i] = addVertex(loadPosition(positions, i));
    } else {
      // A merged vertex must name an earlier one, whose entry already holds its new index. For
      // example {0, 0, 2, 2} becomes {0, 0, 1, 1}: vertex 2 is added as 1, then vertex 3 reads
      // entry 2 and gets 1.
      remap[i] = remap[remap[i]];
    }
  }
  if (failed_) return false;
  const std::uint32_t newVertexCount = vertices_.size();
  // The range test uses the input count and must come before the lookup in remap. Two corners
  // welded to one vertex make the triangle degenerate, and it is rejected.
  auto corners = [&](std::uint32_t j, std::uint32_t out[3]) {
    const std::uint32_t* c = triangles + 3 * j;
    if (c[0] >= vertexCount || c[1] >= vertexCount || c[2] >= vertexCount) return false;
    for (int k = 0; k < 3; ++k) out[k] = remap[c[k]];
    return out[0] != out[1] && out[1] != out[2] && out[0] != out[2];
  };
  std::uint32_t valid = 0, c[3];
  // A first pass counts the triangles that will be kept, so the reservation fits them and not the
  // whole input.
  for (std::uint32_t j = 0; j < triangleCount; ++j) valid += corners(j, c) ? 1 : 0;
  reserve(newVertexCount, valid);
  for (std::uint32_t j = 0; j < triangleCount && !failed_; ++j) {
    if (!corners(j, c)) continue;
    const std::uint32_t* in = triangles + 3 * j;
    const Vec4 p0 = loadPosition(positions, in[0]);
    // Compares the normal from the input positions with the one from the merged positions. A
    // negative dot product means the triangle turned over, and swapping two corners reverses its
    // winding; a product of exactly zero keeps the input order.
    const Vec4 source = cross(loadPosition(positions, in[1]) - p0, loadPosition(positions, in[2]) - p0);
    const Vec4 pa = position(c[0]);
    const Vec4 welded = cross(position(c[1]) - pa, position(c[2]) - pa);
    const bool turned = dot(source, welded) < 0;
    const std::uint32_t t =
        turned ? addTriangle(c[1], c[0], c[2], materialOf(j)) : addTriangle(c[0], c[1], c[2], materialOf(j));
    if (t != kRemoved) linkTriangle(t);
  }
  return !failed_;
}

bool EditableMesh::writeTo(MeshData& meshData, AlignedArray<std::uint32_t>& remap) const {
  if (failed_) return false;
  AlignedArray<std::uint32_t> newIndex;
  if (!newIndex.resize(vertices_.size())) return false;
  std::uint32_t liveVertices = 0, liveTriangles = 0;
  // Live vertices are numbered in order: live, removed, live gives 0, kRemoved, 1.
  for (std::uint32_t v = 0; v < vertices_.size(); ++v)
    newIndex[v] = isRemovedPosition(positions_[v]) ? kRemoved : liveVertices++;
  // A triangle naming a removed vertex (an input vertex at NaN reads as removed)
  // cannot be written.
  auto written = [&](const Triangle& t) {
    return t.live() && newIndex[t.i[0]] != kRemoved && newIndex[t.i[1]] != kRemoved && newIndex[t.i[2]] != kRemoved;
  };
  for (std::uint32_t t = 0; t < triangles_.size(); ++t) liveTriangles += written(triangles_[t]) ? 1 : 0;
  std::int32_t lastMaterial = -1;
  for (std::uint32_t t = triangles_.size(); t-- > 0;) {
    if (written(triangles_[t])) {
      lastMaterial = triangles_[t].material;
      break;
    }
  }
  AlignedArray<float> vertices;
  AlignedArray<BVH::Triangle> out;
  AlignedArray<std::uint32_t> materials;
  // Every array is sized before meshData is touched, so a failure here can simply return.
  if (!vertices.resize(std::size_t(liveVertices) * 3) || !out.resize(liveTriangles)) return false;
  if (lastMaterial != -1 && !materials.resize(liveTriangles)) return false;
  std::size_t k = 0;
  for (std::uint32_t v = 0; v < vertices_.size(); ++v) {
    const Vec4 p = positions_[v];
    if (isRemovedPosition(p)) continue;
    vertices[k++] = p.x;
    vertices[k++] = p.y;
    vertices[k++] = p.z;
  }
  k = 0;
  for (std::uint32_t t = 0; t < triangles_.size(); ++t) {
    const Triangle& tri = triangles_[t];
    if (!written(tri)) continue;
    // A triangle without a material stores its -1 as all ones when the others are written.
    if (lastMaterial != -1) materials[k] = std::bit_cast<std::uint32_t>(tri.material);
    out[k++] = {newIndex[tri.i[0]], newIndex[tri.i[1]], newIndex[tri.i[2]]};
  }
  meshData.vertices.swap(vertices);
  meshData.triangles.swap(out);
  if (lastMaterial != -1) meshData.triangleMaterials.swap(materials);
  remap.swap(newIndex);
  return true;
}

}  // namespace kyxa::math

/*
 * Copies the end points of selected mesh edges into a flat float array and builds a segment tree
 * over it for box queries. Both build methods go through buildOver and differ just in how they
 * look up the k-th edge index.
 */
#include "mesh_simplification/mesh_edge_bvh.h"

#include <new>

namespace kyxa::math {

// The template body is visible in this file alone, so a further build variant has to be defined
// here as well.
template <class EdgeAt>
bool MeshEdgeBVH::buildOver(const EditableMesh& mesh, std::uint32_t count, EdgeAt&& edgeAt) {
  if (!endpoints_.resize(std::size_t(count) * 8)) return false;
  for (std::uint32_t k = 0; k < count; ++k) {
    const EditableMesh::Edge& e = mesh.edge(edgeAt(k));
    const Vec4 a = mesh.position(e.a), b = mesh.position(e.b);
    // Each edge takes eight floats, a then b, so edge 2 starts at float 16.
    float* out = endpoints_.data() + 8 * std::size_t(k);
    const float values[8] = {a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w};
    for (int i = 0; i < 8; ++i) out[i] = values[i];
  }
  return tree_.buildSegments(endpoints_.data(), count);
}

bool MeshEdgeBVH::build(const EditableMesh& mesh, const std::uint32_t* edges, std::uint32_t count) {
  return buildOver(mesh, count, [&](std::uint32_t k) { return edges[k]; });
}

bool EdgeRecordBVH::build(const EditableMesh& mesh, const EdgeRecord* records, std::uint32_t count) {
  return buildOver(mesh, count, [&](std::uint32_t k) { return records[k].edge; });
}

bool MeshEdgeBVH::queryBox(const Box4& box, std::vector<std::uint32_t>& out) const {
  // The w lane of the box plays no part in the query.
  const BVH::Box query{{box.minimum.x, box.minimum.y, box.minimum.z}, {box.maximum.x, box.maximum.y, box.maximum.z}};
  try {
    tree_.collectOverlaps(query, out);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace kyxa::math

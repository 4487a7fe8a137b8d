#include "mesh_simplification/mesh_edge_bvh.h"

#include <new>

namespace kyxa::math {

bool MeshEdgeBVH::build(const EditableMesh& mesh, const std::uint32_t* edges, std::uint32_t count) {
  if (!endpoints_.resize(std::size_t(count) * 8)) return false;
  for (std::uint32_t k = 0; k < count; ++k) {
    const EditableMesh::Edge& e = mesh.edge(edges[k]);
    const Vec4 a = mesh.position(e.a), b = mesh.position(e.b);
    float* out = endpoints_.data() + 8 * std::size_t(k);
    const float values[8] = {a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w};
    for (int i = 0; i < 8; ++i) out[i] = values[i];
  }
  return tree_.buildSegments(endpoints_.data(), count);
}

bool MeshEdgeBVH::queryBox(const Box4& box, std::vector<std::uint32_t>& out) const {
  const BVH::Box query{{box.minimum.x, box.minimum.y, box.minimum.z}, {box.maximum.x, box.maximum.y, box.maximum.z}};
  try {
    tree_.collectOverlaps(query, out);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace kyxa::math

/*
 * Turns triangle areas into a cumulative table: one pass stores running sums, a second scales them
 * by the total, which is kept unscaled.
 */
#include "mesh_simplification/area_table.h"

#include "geometric/mesh_data.h"
#include "mesh_simplification/vec4.h"

namespace kyxa::math {

bool AreaTable::build(const MeshData& mesh, std::uint32_t version) {
  const std::size_t count = mesh.triangles.size();
  if (!fractions_.resize(count)) return false;
  auto at = [&](std::uint64_t v) {
    const float* p = mesh.vertices.data() + 3 * v;
    return Vec4{p[0], p[1], p[2], 0};
  };
  float sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Vec4 p0 = at(mesh.triangles[i][0]);
    sum += 0.5f * length(cross(at(mesh.triangles[i][1]) - p0, at(mesh.triangles[i][2]) - p0));
    fractions_[i] = sum;
  }
  // Areas 1 and 3 become 0.25 and 1; a mesh without area keeps its zero sums instead of dividing
  // by zero.
  if (sum != 0) {
    const float inverse = 1.0f / sum;
    for (float& f : fractions_) f *= inverse;
  }
  totalArea_ = sum;
  version_ = version;
  return true;
}

}  // namespace kyxa::math

/*
 * Copies a mesh's vertices and indices into caller arrays, using each count as capacity on the way
 * in and as result on the way out.
 */
#include "geometric/mesh_data.h"

#include <algorithm>
#include <cstring>

namespace kyxa {

bool MeshData::copyOut(float* vertexOut, std::uint32_t* vertexCountOut, std::uint32_t* triangleOut,
                       std::uint32_t* triangleCountOut) const {
  if (!vertexCountOut) return false;
  const auto vertexTotal = std::uint32_t(vertexCount());
  if (vertexOut) {
    const std::uint32_t n = std::min(*vertexCountOut, vertexTotal);
    // An empty array may have no storage, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (n) std::memcpy(vertexOut, vertices.data(), std::size_t(n) * 3 * sizeof(float));
    *vertexCountOut = n;
  } else {
    *vertexCountOut = vertexTotal;
  }
  if (!triangleCountOut) return false;
  const auto triangleTotal = std::uint32_t(triangles.size());
  if (triangleOut) {
    const std::uint32_t m = std::min(*triangleCountOut, triangleTotal);
    // Converted one by one, since the stored indices are wider than 32 bits.
    for (std::uint32_t t = 0; t < m; ++t)
      for (int k = 0; k < 3; ++k) triangleOut[3 * t + k] = std::uint32_t(triangles[t][k]);
    *triangleCountOut = m;
  } else {
    *triangleCountOut = triangleTotal;
  }
  return true;
}

}  // namespace kyxa

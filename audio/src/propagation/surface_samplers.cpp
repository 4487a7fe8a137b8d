/*
 * Draws random points with normals on spheres and triangle meshes, together with the density per
 * unit area. The samplers take untyped data, so the caller must pass the record that matches the
 * function. For a mesh, a triangle is picked in proportion to its area by searching a cumulative
 * table, then a point is spread evenly over it.
 */
#include "propagation/surface_samplers.h"

#include <cmath>

#include "geometric/mesh_data.h"
#include "mesh_simplification/area_table.h"
#include "platform/random.h"
#include "propagation/emission_sampling.h"
#include "propagation/vector_math.h"

namespace kyxa {

// Finds the first entry above u: with 0.2, 0.5, 1 and u = 0.2 the answer is 1. A triangle of zero
// area repeats the preceding entry and is not picked by the search.
std::uint32_t pickTriangle(const float* cumulative, std::uint32_t count, float u) {
  if (count == 0) return 0;
  std::uint32_t low = 0, high = count;  // the answer lies in [low, high)
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    if (cumulative[middle] > u) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  // If u reaches the last entry, the last triangle is used.
  return low < count ? low : count - 1;
}

void sampleSphereSurface(const void* data, Random& random, float point[4], float normal[4], float densities[4],
                         float* density) {
  const auto& sphere = *static_cast<const SphereSurface*>(data);
  uniformDirection(random, normal);
  for (int i = 0; i < 3; ++i) point[i] = sphere.centre[i] + sphere.radius * normal[i];
  point[3] = 0.0f;
  const float area = 12.566371f * sphere.radius * sphere.radius;
  *density = area != 0.0f ? 1.0f / area : 0.07957747f;
  for (int b = 0; b < 4; ++b) densities[b] = *density;
}

void sampleMeshSurface(const void* data, Random& random, float point[4], float normal[4], float densities[4],
                       float* density) {
  const auto& surface = *static_cast<const MeshSurface*>(data);
  const MeshData& mesh = *surface.mesh;
  const auto count = std::uint32_t(mesh.triangles.size());
  const float u = random.uniform(0.0f, 1.0f);
  const float v = random.uniform(0.0f, 1.0f);
  const float w = random.uniform(0.0f, 1.0f);
  const float total = surface.areas ? surface.areas->totalArea() : 0.0f;
  *density = total != 0.0f ? 1.0f / total : 1.0f;
  for (int b = 0; b < 4; ++b) densities[b] = *density;
  for (int i = 0; i < 4; ++i) point[i] = normal[i] = 0.0f;
  // Without triangles or a complete area table, the point and normal stay zero, but the densities
  // are already set.
  if (count == 0 || !surface.areas || surface.areas->fractions().size() < count) return;
  const auto& triangle = mesh.triangles[pickTriangle(surface.areas->fractions().data(), count, u)];
  const float* p0 = mesh.vertices.data() + 3 * std::uint64_t(triangle[0]);
  const float* p1 = mesh.vertices.data() + 3 * std::uint64_t(triangle[1]);
  const float* p2 = mesh.vertices.data() + 3 * std::uint64_t(triangle[2]);
  // The root keeps points from crowding around p0: v = 0.25 gives s = 0.5, and the half-size
  // triangle at p0 holds a quarter of the area.
  const float s = std::sqrt(v);
  float e1[4], e2[4];
  for (int i = 0; i < 3; ++i) {
    point[i] = (1.0f - s) * p0[i] + s * (1.0f - w) * p1[i] + s * w * p2[i];
    e1[i] = p1[i] - p0[i];
    e2[i] = p2[i] - p0[i];
  }
  // The side the normal points to follows the order of the triangle's vertices.
  normal[0] = e1[1] * e2[2] - e1[2] * e2[1];
  normal[1] = e1[2] * e2[0] - e1[0] * e2[2];
  normal[2] = e1[0] * e2[1] - e1[1] * e2[0];
  prop::normalise3(normal);
}

}  // namespace kyxa

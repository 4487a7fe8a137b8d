#pragma once

#include <cstdint>

namespace kyxa {

class Random;
struct MeshData;
namespace math {
class AreaTable;
}

// What the samplers of shaped emitters read: a sphere's centre and radius, or a
// mesh with its area table.
struct SphereSurface {
  float centre[4] = {0, 0, 0, 0};
  float radius = 0.0f;
};
struct MeshSurface {
  const MeshData* mesh = nullptr;
  const math::AreaTable* areas = nullptr;
};

// A uniform point of the surface with its normal and the density per unit area,
// also as a four-band vector: two draws on a sphere (density 1 / (4 pi r^2), or
// 1 / (4 pi) for a point), three on a mesh (density 1 / total area, or 1 for a
// mesh without area).
void sampleSphereSurface(const void* data, Random& random, float point[4], float normal[4], float densities[4],
                         float* density);
void sampleMeshSurface(const void* data, Random& random, float point[4], float normal[4], float densities[4],
                       float* density);

// The triangle whose cumulative normalised area is the first above u; the last one
// when none is (all areas zero, or a sum rounded to u or below).
std::uint32_t pickTriangle(const float* cumulative, std::uint32_t count, float u);

}  // namespace kyxa

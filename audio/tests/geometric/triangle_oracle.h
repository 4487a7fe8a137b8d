/*
 * Supplies random test meshes and a plain nearest-hit search that serves as the reference for the
 * hierarchy's results. scatter makes the triangles, and bruteForce tests a ray against each of
 * them in turn without any acceleration structure.
 */
#pragma once

#include <random>
#include <vector>

#include "geometric/bvh.h"

namespace kyxa::oracle {

struct Mesh {
  // Three floats per vertex, with no padding; the triangles index vertices, not floats.
  std::vector<float> vertices;
  std::vector<kyxa::BVH::Triangle> triangles;
};

// Small random triangles scattered in a cube.
inline Mesh scatter(std::size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> where(-5, 5), size(-0.6f, 0.6f);
  Mesh m;
  for (std::size_t t = 0; t < count; ++t) {
    float c[3] = {where(rng), where(rng), where(rng)};
    for (int v = 0; v < 3; ++v)
      for (int a = 0; a < 3; ++a) m.vertices.push_back(c[a] + size(rng));
    // No vertices are shared: triangle t owns the vertices 3t to 3t + 2, so triangle 2 uses 6, 7
    // and 8.
    m.triangles.push_back({3 * t, 3 * t + 1, 3 * t + 2});
  }
  return m;
}

// Brute-force nearest hit with the same test.
inline float bruteForce(const Mesh& m, const kyxAudioRayData& ray, int& index) {
  // Starts at the ray's own limit, so a ray without a hit returns that limit and leaves index at
  // -1.
  float best = ray.maximumDistance;
  index = -1;
  for (std::size_t t = 0; t < m.triangles.size(); ++t) {
    const float* a = &m.vertices[3 * m.triangles[t][0]];
    const float* b = &m.vertices[3 * m.triangles[t][1]];
    const float* c = &m.vertices[3 * m.triangles[t][2]];
    float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float* d = ray.direction;
    float p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    float det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
    // The ray runs parallel to the triangle's plane or the triangle has no area; the divisions by
    // det below need it to be nonzero.
    if (det == 0) continue;
    float s[3] = {ray.origin[0] - a[0], ray.origin[1] - a[1], ray.origin[2] - a[2]};
    float u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) / det;
    float q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    float v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
    float tt = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
    // The small slack on u and v keeps rays through a shared edge from slipping between two
    // triangles. Either sign of det is accepted, so both faces count. Of two equal distances the
    // earlier triangle wins, as tt must be smaller than best.
    if (u > -1e-6f && v > -1e-6f && u + v < 1.000001f && tt > ray.minimumDistance && tt < best) {
      best = tt;
      index = int(t);
    }
  }
  return best;
}

}  // namespace kyxa::oracle

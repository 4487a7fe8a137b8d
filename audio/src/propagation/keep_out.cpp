/*
 * Pushes flagged sources away from nearby mesh surfaces. For each source, a box grown by its
 * radius selects instances, then each instance's tree selects triangles, and one Push collects
 * their normals and the deepest penetration. Only after all instances are visited is the source
 * moved, once, so adjoining meshes act together. The scratch lists are overwritten on each query
 * and carry nothing between sources.
 */
#include "propagation/keep_out.h"

#include <algorithm>
#include <cmath>

#include "geometric/geometry.h"
#include "geometric/instance_bvh.h"
#include "geometric/records.h"
#include "propagation/snapshot_entries.h"

namespace kyxa {
namespace {

constexpr std::uint32_t kKeepOut = 0x800;

// Points are row vectors: the axes are rows 0 to 2 and the translation is row 3.
void toFrame(const float m[4][4], const float p[3], float out[3]) {
  for (int c = 0; c < 3; ++c) out[c] = p[0] * m[0][c] + p[1] * m[1][c] + p[2] * m[2][c] + m[3][c];
}

// The box of a world box's eight corners in an instance's frame.
BVH::Box localBox(const float worldToLocal[4][4], const BVH::Box& box) {
  // Starts inverted, so the first corner sets both limits. All eight corners are needed because a
  // rotation can make any of them extreme.
  BVH::Box out{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
  for (int corner = 0; corner < 8; ++corner) {
    const float p[3] = {(corner & 1) ? box.maximum[0] : box.minimum[0], (corner & 2) ? box.maximum[1] : box.minimum[1],
                        (corner & 4) ? box.maximum[2] : box.minimum[2]};
    float q[3];
    toFrame(worldToLocal, p, q);
    for (int c = 0; c < 3; ++c) {
      out.minimum[c] = std::min(out.minimum[c], q[c]);
      out.maximum[c] = std::max(out.maximum[c], q[c]);
    }
  }
  return out;
}

float dot3(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// What the triangles near one source add up to.
struct Push {
  float normalSum[3] = {0, 0, 0};
  float deepest = 0.0f;
};

void addMeshTriangles(const MeshGeometry& geometry, const TransformPair& placement, const BVH::Box& test,
                      const float centre[3], float distance, std::vector<std::uint32_t>& found, Push& push) {
  const MeshGeometryData& mesh = geometry.mesh;
  found.clear();
  mesh.query.tree.collectOverlaps(localBox(placement.worldToLocal, test), found);
  const std::size_t vertexCount = mesh.vertices.size() / 3;
  for (std::uint32_t t : found) {
    // Triangle and vertex indices are checked before use; a triangle with an index out of range is
    // dropped whole, before it adds to the sum.
    if (t >= mesh.triangles.size()) continue;
    float v[3][3];
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
      const std::uint64_t index = mesh.triangles[t][k];
      if (!(inside = index < vertexCount)) break;
      toFrame(placement.localToWorld, &mesh.vertices[3 * index], v[k]);
    }
    if (!inside) continue;
    const float e1[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
    const float e2[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
    float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    // Added before normalising: the cross product is twice the triangle's area long, so large
    // triangles weigh more and equal, opposite faces cancel.
    for (int c = 0; c < 3; ++c) push.normalSum[c] += n[c];
    const float length = std::sqrt(dot3(n, n));
    for (float& x : n) x = length > 0.0f ? x / length : 0.0f;
    // Measured to the triangle's infinite plane and on either side of it. With a test distance of
    // 1.25 and a plane 0.5 away, the penetration is 0.75.
    const float away = std::fabs(dot3(n, centre) - dot3(n, v[0]));
    if (away < distance) push.deepest = std::max(push.deepest, distance - away);
  }
}

}  // namespace

void keepSourcesOutOfGeometry(std::vector<SourceEntry>& sources, const InstanceBVH& objects, float threshold,
                              KeepOutScratch& scratch) {
  if (!objects.built()) return;
  std::vector<std::uint32_t>& instances = scratch.instances;
  for (SourceEntry& entry : sources) {
    if (!(entry.flags & kKeepOut) || !entry.source) continue;
    const float r = entry.source->property15;
    // The negated test also skips a NaN radius.
    if (!(r > 0.0f)) continue;
    BVH::Box test;
    float centre[3], half2 = 0.0f;
    bool small = true;
    for (int c = 0; c < 3; ++c) {
      small = small && entry.boundsMax[c] - entry.boundsMin[c] < r;
      test.minimum[c] = entry.boundsMin[c] - r;
      test.maximum[c] = entry.boundsMax[c] + r;
      centre[c] = 0.5f * (test.minimum[c] + test.maximum[c]);
      const float h = 0.5f * (test.maximum[c] - test.minimum[c]);
      half2 += h * h;
    }
    if (!small) continue;
    // The root mean square of the grown box's half sides: a cube of side 0.5 with r = 1 has half
    // sides of 1.25, and the distance is 1.25.
    const float distance = std::sqrt(half2) / std::sqrt(3.0f);
    instances.clear();
    objects.collectBox(test, instances);
    Push push;
    for (std::uint32_t i : instances) {
      const GeometryQuery* query = objects.instances[i];
      const auto* geometry = query ? static_cast<const kyxAudioGeometry_*>(query->identifier) : nullptr;
      // The type must be known to be a mesh before the downcast below.
      if (!geometry || geometry->type != KYX_AUDIO_GEOMETRY_MESH) continue;
      addMeshTriangles(static_cast<const MeshGeometry&>(*geometry), objects.transforms[i], test, centre, distance,
                       scratch.triangles, push);
    }
    const float length = std::sqrt(dot3(push.normalSum, push.normalSum));
    // Also leaves the source in place when no triangle was found, and keeps a zero length out of
    // the division for any threshold of 0 or more.
    if (!(length > threshold)) continue;
    for (int c = 0; c < 3; ++c) entry.position[c] += push.normalSum[c] / length * push.deepest;
    // The inverse depends on the position, so it is recomputed after the move.
    entry.computeInverse();
  }
}

}  // namespace kyxa

#pragma once

#include <cstdint>
#include <vector>

#include "mesh_simplification/chains/edge_chain_list.h"
#include "mesh_simplification/editable_mesh.h"

namespace kyxa::math {

// Two triangles sharing an edge and the dot product of their unit normals.
struct AdjacentPair {
  std::uint32_t first;
  std::uint32_t second;
  float dot;
};

// A cone of normals: unit axis (w 0) and the cosine of its half-angle.
struct NormalCone {
  Vec4 axis;
  float cosine = 1.0f;
  // The direction of this cone farthest from `awayFrom`.
  Vec4 farthestDirection(Vec4 awayFrom) const;
};
NormalCone mergeNormalCones(const NormalCone& s, const NormalCone& p);

// One record per triangle: a union-find forest of nearly planar regions.
struct PlanarRegion {
  std::uint32_t parent;
  NormalCone cone;
  Vec4 normalSum;   // sum of the cross products (each twice the area long)
  float threshold;  // largest half-angle a merge may reach, radians
  float area2;      // twice the area
  std::uint32_t count;
};

struct RegionSettings {
  std::int32_t mergeMode = 1;
  std::int32_t thresholdMode = 1;
  float baseAngleDeg = 10.0f;
  float maxAngleDeg = 30.0f;
  float minArea = 0.0f;
  bool absorbSmall = true;
};

// Groups the triangles into nearly planar regions, most coplanar neighbours first,
// then attaches regions of at most minArea to their best-aligned neighbour.
void segmentPlanarRegions(std::vector<AdjacentPair>& pairs, const EditableMesh& mesh, const RegionSettings& settings,
                          std::vector<PlanarRegion>& regions);

// Appends one chain per pair of regions whose mean normals part by more than
// angleDeg: the edges along which they meet. False when memory is short.
bool buildRegionBorderChains(const EditableMesh& mesh, float angleDeg, const std::vector<PlanarRegion>& regions,
                             EdgeChainList& chains);

// Whether an edge takes part: live, both ends in place and two triangles exactly.
bool isCountedEdge(const EditableMesh& mesh, std::uint32_t e);

}  // namespace kyxa::math

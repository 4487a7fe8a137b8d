#pragma once

#include <cstdint>
#include <vector>

#include "mesh_simplification/vec4.h"

namespace kyxa::math {

inline constexpr float kLargestFloat = 3.4028235e38f;

// A candidate box of free space: min, max and a centre inside it.
struct alignas(16) MapRegionBox {
  Vec4 min, max, centre;
};

// One region of a region graph, also the point record of a scene impulse-response
// set: its box, its probe position (the centre), its run in the neighbour index
// array and a value the set carries with it.
struct alignas(16) MapRegion {
  float minimum[4];  // fourth lanes 0
  float maximum[4];
  float centre[4];
  std::uint32_t firstNeighbour;
  std::uint32_t neighbourCount;
  std::uint32_t userValue;
};

inline Vec4 vec(const float v[4]) { return {v[0], v[1], v[2], v[3]}; }
inline void store(Vec4 v, float out[4]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
  out[3] = v.w;
}
// Empty when max < min in all four lanes.
inline bool isEmpty(Vec4 min, Vec4 max) { return max.x < min.x && max.y < min.y && max.z < min.z && max.w < min.w; }
inline bool isEmpty(const MapRegion& r) { return isEmpty(vec(r.minimum), vec(r.maximum)); }
inline void makeEmpty(MapRegion& r) {
  store({kLargestFloat, kLargestFloat, kLargestFloat, kLargestFloat}, r.minimum);
  store({-kLargestFloat, -kLargestFloat, -kLargestFloat, -kLargestFloat}, r.maximum);
}
inline float volumeOf(Vec4 min, Vec4 max) { return (max.x - min.x) * (max.y - min.y) * (max.z - min.z); }

// Regions linked by visibility: each region's neighbour run, and one length per
// neighbour entry (current when the two counts agree).
struct MapRegionGraph {
  std::vector<MapRegion> regions;
  std::vector<std::uint32_t> neighbours;
  std::vector<float> lengths;

  bool lengthsCurrent() const { return lengths.size() == neighbours.size(); }

  void removeSmallRegions(float minVolume, float minSide);
  void removeEmptyRegions();
  void sortByMortonOrder();
  void makeSymmetric();
  void computeEdgeLengths();
  void pruneEdges(float detourRatio);
};

}  // namespace kyxa::math

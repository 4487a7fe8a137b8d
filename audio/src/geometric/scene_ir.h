#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "geometric/bvh.h"
#include "geometric/diffraction_edges.h"
#include "mesh_simplification/regions/map_region.h"
#include "platform/frequency_bands.h"

namespace kyxa {

// A precomputed acoustic map of a scene, in its own frame: points over the free
// space with region boxes and probe positions, links between points that see
// each other (a pair each: listener at the point, source at the linked point),
// the diffraction edges with their links, and per pair quantised late-field data
// and early reflections.
class SceneIR {
 public:
  // Region box, probe position (centre), link run and a carried value.
  using Point = math::MapRegion;
  // Five (minimum, maximum) ranges: late field 1 and 2, directions, reflection
  // energies, reflection distances.
  struct RangeSet {
    float ranges[5][2];
  };
  static constexpr std::uint32_t kPlaced = 1, kSimulated = 2;

  SceneIR();

  // Rows x axis, y axis, z axis, position; the fourth float of each row 0.
  float transform[4][4];
  float inverse[4][4];
  std::vector<Point> points;
  std::vector<std::uint32_t> links;
  std::vector<float> linkDistances;
  BVH pointHierarchy;
  std::vector<BVH::Box> regionBoxes;  // what the hierarchy is built over
  std::vector<SceneDiffractionEdge> edgeNodes;  // one point node per point, then the edges
  std::vector<std::uint32_t> edgeLinks;
  std::vector<FrequencyBands::Band> bands;
  std::uint64_t order = 0;
  std::uint64_t directionCount = 0;
  std::vector<RangeSet> rangeSets;
  std::vector<std::uint16_t> pairRangeSets;  // merged sets only
  std::vector<std::uint32_t> pairDescriptors;  // low 28 bits first reflection, high 4 its count
  std::vector<std::uint8_t> pairData;          // rows of 2 B + D bytes
  std::vector<std::uint8_t> reflectionData;    // rows of B + 4 bytes
  std::uint32_t status = 0;
  std::atomic<std::uint8_t> enabled{1};
  // Raised by every clear, read, computation and merge, so that a set changed in
  // place is merged again.
  std::uint64_t changeCount = 0;

  // Drops the points, links, edges, bands and data (status 0); keeps the
  // transform, the range sets, the pair range-set indices and the enabled flag.
  void clear();
  // From three axes and a position; the inverse is recomputed.
  void setTransform(const float axes[4][3]);
  // Builds the box hierarchy over the region boxes, then the link distances.
  bool rebuildPointHierarchy();
  void computeLinkDistances();

  std::size_t pairRowBytes() const { return 2 * bands.size() + directionCount; }
  std::size_t reflectionRowBytes() const { return bands.size() + 4; }

  // Appends the points whose region box overlaps the box (in the set's frame),
  // doubling a search box about its centre until something is found, at most ten
  // tries. True when the list grew.
  bool findPointsByBox(const BVH::Box& box, std::vector<std::uint32_t>& out) const;
  // The pair's late field for 4 bands and its first-order projection over the six
  // directions of order 1. False for a pair the set does not hold or a row shorter
  // than 14 bytes.
  bool decodePairLateField(std::uint64_t pair, float late1[4], float late2[4], float coefficients[4]) const;
};

// Quantisation of the stored values against a range (minimum, maximum).
std::uint8_t encodeSquareRoot(float value, const float range[2]);
float decodeSquareRoot(std::uint8_t byte, const float range[2]);
std::uint8_t encodeLinear(float value, const float range[2]);
float decodeLinear(std::uint8_t byte, const float range[2]);
std::int8_t encodeNormalComponent(float n);

}  // namespace kyxa

struct kyxAudioSceneIR_ final : kyxa::SceneIR {};

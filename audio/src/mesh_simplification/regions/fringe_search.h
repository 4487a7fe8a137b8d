#pragma once

#include <cstdint>

#include "mesh_simplification/record_array.h"
#include "mesh_simplification/regions/map_region.h"

namespace kyxa::math {

// One step of a path on a region graph.
struct RegionStep {
  std::uint32_t previous;
  std::uint32_t region;
  std::uint32_t slot;  // the neighbour slot that leads from previous to region
};

// Steps in path order from the start; storage from the allocation hooks, so the
// record may be relocated bitwise.
class RegionPath {
 public:
  RegionPath() = default;
  RegionPath(const RegionPath&) = delete;
  RegionPath& operator=(const RegionPath&) = delete;
  ~RegionPath() { kyxa::free(steps_); }

  std::uint32_t size() const { return count_; }
  std::uint32_t capacity() const { return capacity_; }
  bool empty() const { return count_ == 0; }
  const RegionStep& operator[](std::uint32_t i) const { return steps_[i]; }
  RegionStep& operator[](std::uint32_t i) { return steps_[i]; }
  void clear() { count_ = 0; }
  bool append(const RegionStep& step);
  // Replaces the steps with a copy of other's in storage of its capacity.
  bool assign(const RegionPath& other);
  // The sum of the centre distances of the steps.
  float length(const MapRegionGraph& graph) const;

 private:
  RegionStep* steps_ = nullptr;
  std::uint32_t count_ = 0;
  std::uint32_t capacity_ = 0;
};

// Shortest paths between regions by a fringe search: the open list is swept with
// a rising threshold on g + h, h being the straight distance to the goal.
struct FringeSearch {
  std::uint64_t maxExpansions = ~std::uint64_t(0);
  float maxPathCost = kLargestFloat;

  // Reused across searches: nodes count as unvisited unless they carry the stamp.
  struct Workspace {
    struct Node {
      std::uint32_t previous, next;  // open list links; kNone at the ends
      float g, h;
      std::uint32_t parent, slot, stamp;
      bool open;
    };
    RecordArray<Node> nodes;
    std::uint32_t size = 0;
    std::uint32_t stamp = 0;
  };
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  // False for indices beyond the regions, stale edge lengths, no path or a limit
  // reached; true with an empty path when from equals to.
  bool findPath(const MapRegionGraph& graph, std::uint32_t from, std::uint32_t to, RegionPath& path,
                Workspace& workspace) const;
};

}  // namespace kyxa::math

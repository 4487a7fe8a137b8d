#pragma once

#include <cstdint>
#include <vector>

#include "geometric/bvh.h"
#include "geometric/hierarchy_refresh.h"

namespace kyxa {

// A scene's hierarchy over boxes that come precomputed (its control volumes' world
// boxes): box queries find the boxes that overlap a query box; its ray routines walk
// the nodes and never report a hit.
class BoxBVH {
 public:
  // The source, filled before a build or refit; a refit reads the boxes in place.
  std::vector<BVH::Box> boxes;

  // False when memory is short (the hierarchy is then empty).
  bool build();
  void refit() { tree_.refit(); }
  bool built() const { return tree_.built(); }
  std::size_t builtCount() const { return builtCount_; }
  std::size_t sourceCount() const { return boxes.size(); }
  // The scene update's refresh rule (HierarchyRefresh).
  bool refresh(float elapsed, std::uint32_t sceneObjects, float interval) {
    return timing.apply(*this, elapsed, sceneObjects, interval);
  }

  // Whether a box overlaps the query box (closed on every axis).
  bool overlapsBox(const BVH::Box& query) const;
  // Appends the index of every box overlapping the query box, in increasing order.
  void collectBox(const BVH::Box& query, std::vector<std::uint32_t>& out) const;
  // Walk the nodes the ray crosses; boxes are never hit, so both answer false.
  bool intersectClosest(kyxAudioRayData& ray) const { return walkRay(ray); }
  bool intersectAny(kyxAudioRayData& ray) const { return walkRay(ray); }
  void bounds(BVH::Box& out) const { tree_.bounds(out); }

  HierarchyRefresh timing;

 private:
  bool walkRay(kyxAudioRayData& ray) const;

  BVH tree_;
  std::size_t builtCount_ = 0;
};

}  // namespace kyxa

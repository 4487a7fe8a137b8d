#pragma once

#include <cfloat>
#include <cstdint>
#include <vector>

#include "geometric/bvh.h"
#include "geometric/geometry_query.h"
#include "geometric/hierarchy_refresh.h"
#include "platform/memory.h"

namespace kyxa {

// Where a scene instance lies: world to local, then local to world, each as the x,
// y and z rows of its 3 x 3 part and a translation row (points are row vectors).
struct alignas(16) TransformPair {
  float worldToLocal[4][4];
  float localToWorld[4][4];

  // From the axes and position of a placement (the columns of its matrix).
  static TransformPair fromAxes(const float axes[4][4]);
};

// The scene's ray-query hierarchy over its instances: geometries placed by transform
// pairs. Rays carried into each instance's space meet the geometry's own query.
class InstanceBVH {
 public:
  // Instance source, filled by the scene update before a build or refit.
  std::vector<const GeometryQuery*> instances;
  std::vector<TransformPair> transforms;

  // False when memory is short (the hierarchy is then empty).
  bool build();
  // Recomputes the world boxes of the same instances and the node boxes.
  void refit();
  bool built() const { return tree_.built(); }
  std::size_t builtCount() const { return builtCount_; }
  std::size_t sourceCount() const { return instances.size(); }

  bool closestHit(kyxAudioRayData& ray) const { return rayQuery(ray, true); }
  bool anyHit(kyxAudioRayData& ray) const { return rayQuery(ray, false); }
  // Of the fan's rays (world space), those that meet an instance, as a mask: as
  // anyHit answers each.
  std::uint32_t fanHits(const RayFan& fan) const;
  bool overlapsBox(const BVH::Box& query) const;
  // Appends the index of every instance whose geometry accepts the box.
  void collectBox(const BVH::Box& query, std::vector<std::uint32_t>& out) const;
  void bounds(BVH::Box& out) const { tree_.bounds(out); }

  // The scene's query routines over a hierarchy given as the user pointer.
  static void traceClosest(void* hierarchy, kyxAudioRayData* ray);
  static void traceAny(void* hierarchy, kyxAudioRayData* ray);

  // The refresh rule of every scene update (HierarchyRefresh).
  bool refresh(float elapsed, std::uint32_t sceneObjects, float interval) {
    return timing.apply(*this, elapsed, sceneObjects, interval);
  }

  HierarchyRefresh timing;

 private:
  bool rayQuery(kyxAudioRayData& ray, bool closest) const;
  bool visitInstance(std::uint32_t index, kyxAudioRayData& ray, bool closest) const;
  void computeWorldBoxes();

  BVH tree_;
  std::vector<BVH::Box> worldBoxes_;
  std::size_t builtCount_ = 0;
};

}  // namespace kyxa

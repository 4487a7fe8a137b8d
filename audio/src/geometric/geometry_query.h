#pragma once

#include <cstdint>

#include "geometric/bvh.h"

namespace kyxa {

// What a scene instance asks of its geometry, in the geometry's own space.
class GeometryQuery {
 public:
  virtual bool closestHit(kyxAudioRayData& ray) const = 0;
  virtual bool anyHit(kyxAudioRayData& ray) const = 0;
  // Of the fan's rays named by the mask, those that meet the geometry (as anyHit
  // answers each), as a mask.
  virtual std::uint32_t fanHits(const RayFan& fan, std::uint32_t rays) const {
    return fan.eachAlone(rays, [this](kyxAudioRayData& ray) { return anyHit(ray); });
  }
  virtual bool overlapsBox(const BVH::Box& query) const = 0;
  virtual void bounds(BVH::Box& out) const = 0;

  const void* identifier = nullptr;  // the geometry record
  std::uint32_t mask = 0;            // rays whose mask shares a bit with it skip the geometry

 protected:
  ~GeometryQuery() = default;
};

}  // namespace kyxa

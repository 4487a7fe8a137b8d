/*
 * Runs box queries through a BVH that keeps a pointer into the boxes array, so that array must not
 * reallocate between a build and the queries or refits after it.
 */
#include "geometric/box_bvh.h"

#include <algorithm>

namespace kyxa {

bool BoxBVH::build() {
  builtCount_ = boxes.size();
  tree_.leafSize = 4;
  tree_.bucketCount = 4;
  if (tree_.buildBoxes(boxes.data(), std::uint32_t(builtCount_))) return true;
  builtCount_ = 0;
  return false;
}

bool BoxBVH::overlapsBox(const BVH::Box& query) const { return built() && tree_.overlapsAny(query); }

void BoxBVH::collectBox(const BVH::Box& query, std::vector<std::uint32_t>& out) const {
  if (!built()) return;
  const std::size_t first = out.size();
  tree_.collectOverlaps(query, out);
  // Sorts only the appended part; what the caller already had stays in place.
  std::sort(out.begin() + std::ptrdiff_t(first), out.end());
}

bool BoxBVH::walkRay(kyxAudioRayData& ray) const {
  tree_.visitAlongRay(ray, [](void*, std::uint32_t, kyxAudioRayData&) { return false; }, nullptr);
  return false;
}

}  // namespace kyxa

/*
 * Finds pools by comparing hierarchy pointers, not contents, in a linear search.
 */
#include "animation/shared_pose_pools.h"

#include <algorithm>

namespace animation {

PosePool& SharedPosePools::poolFor(const std::shared_ptr<const Hierarchy>& hierarchy) {
  for (const auto& pool : pools_)
    if (pool->hierarchy() == hierarchy) return *pool;
  return *pools_.emplace_back(std::make_unique<PosePool>(hierarchy));
}

void SharedPosePools::trim() {
  // A count of one is the pool's own reference.
  std::erase_if(pools_, [](const auto& pool) { return pool->hierarchy().use_count() == 1; });
}

}  // namespace animation

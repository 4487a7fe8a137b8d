#pragma once

#include <memory>
#include <vector>

#include "animation/pose_pool.h"

namespace animation {

class Hierarchy;

// The temporary poses of every layer stack one walk evaluates, one pool per hierarchy:
// the walk's avatars take turns with the same few poses, which stay in the cache from
// one avatar to the next, where a pool of each stack's own would be as cold as the
// rest of its avatar. Not thread-safe: one walk on one thread.
class SharedPosePools {
 public:
  // The pool of the hierarchy, made on its first use.
  PosePool& poolFor(const std::shared_ptr<const Hierarchy>& hierarchy);
  // Drops the pools whose hierarchy nothing else holds.
  void trim();
  std::size_t size() const { return pools_.size(); }

 private:
  std::vector<std::unique_ptr<PosePool>> pools_;
};

}  // namespace animation

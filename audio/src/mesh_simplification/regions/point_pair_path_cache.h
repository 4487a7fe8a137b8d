#pragma once

#include <cstdint>

#include "mesh_simplification/pair_hash_map.h"
#include "mesh_simplification/regions/fringe_search.h"

namespace kyxa {

// Paths found between ordered pairs of graph regions, or the finding that none
// exists (an empty path), each with the stamp of the update that last used it.
class PointPairPathCache {
 public:
  struct Entry {
    math::RegionPath path;
    std::uint32_t stamp = 0;
  };

  PointPairPathCache() { map_.loadFactor = 0.75f; }

  std::uint32_t size() const { return map_.size(); }
  // Null when memory is short.
  Entry* storeNoPath(std::uint32_t a, std::uint32_t b, std::uint32_t stamp);
  Entry* storePath(std::uint32_t a, std::uint32_t b, const math::RegionPath& path, std::uint32_t stamp);
  // The entry of (a, b) with its stamp refreshed, or null.
  Entry* lookup(std::uint32_t a, std::uint32_t b, std::uint32_t stamp);
  // Drops the entries last used before the stamp. False when memory is short.
  bool evictOlderThan(std::uint32_t stamp);

 private:
  math::PairHashMap<Entry> map_;
};

}  // namespace kyxa

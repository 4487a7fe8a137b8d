/*
 * Stores path results under a hash of the two region indices and marks them with the caller's
 * stamp. Storing and looking up both renew the stamp, so eviction removes what has gone unused.
 */
#include "mesh_simplification/regions/point_pair_path_cache.h"

namespace kyxa {

using Map = math::PairHashMap<PointPairPathCache::Entry>;

PointPairPathCache::Entry* PointPairPathCache::storeNoPath(std::uint32_t a, std::uint32_t b, std::uint32_t stamp) {
  Entry* entry = map_.insert(Map::hashOf(a, b), Map::keyOf(a, b));
  if (entry) entry->stamp = stamp;
  return entry;
}

PointPairPathCache::Entry* PointPairPathCache::storePath(std::uint32_t a, std::uint32_t b,
                                                         const math::RegionPath& path, std::uint32_t stamp) {
  // The caller may pass the very path this entry holds; then only the stamp changes and nothing is
  // copied onto itself.
  Entry* own = map_.find(Map::hashOf(a, b), Map::keyOf(a, b));
  if (own && &own->path == &path) {
    own->stamp = stamp;
    return own;
  }
  Entry* entry = map_.insert(Map::hashOf(a, b), Map::keyOf(a, b));
  if (!entry || !entry->path.assign(path)) return nullptr;
  entry->stamp = stamp;
  return entry;
}

PointPairPathCache::Entry* PointPairPathCache::lookup(std::uint32_t a, std::uint32_t b, std::uint32_t stamp) {
  Entry* entry = map_.find(Map::hashOf(a, b), Map::keyOf(a, b));
  if (entry) entry->stamp = stamp;
  return entry;
}

// The stamp itself survives: evicting with 7 drops 6 and keeps 7.
bool PointPairPathCache::evictOlderThan(std::uint32_t stamp) {
  return map_.eraseIf([&](const Entry& entry) { return entry.stamp < stamp; });
}

}  // namespace kyxa

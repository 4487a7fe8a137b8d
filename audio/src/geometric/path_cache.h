#pragma once

#include <cstdint>
#include <vector>

#include "geometric/hash_map.h"

namespace kyxa {

// One vertex of a path's key list: the scene object's id, its reference index in
// the snapshot and the edge index (pair index times 2 plus a side bit).
struct PathKeyEntry {
  std::uint32_t objectId;
  std::uint32_t referenceIndex;
  std::uint32_t edgeIndex;
};

// One cached diffraction path, listener end first. The tracer gives the fields their
// meaning; the cache owns the key, the heap position and the priority (0: a marker
// or a dropped path, never evicted).
struct alignas(16) PathRecord {
  static constexpr std::uint32_t kMaximumVertices = 10;

  float direction[4];  // arrival direction
  float energy[4];     // band energies
  std::uint32_t groupSlot;
  std::uint32_t count;  // vertices
  PathKeyEntry entries[kMaximumVertices];
  std::uint32_t key;
  std::int64_t heapPosition;
  std::uint32_t receiverIndex;
  float delay;   // seconds
  float length;  // metres
  float priority;
  std::uint32_t validity;  // validity class

  // The key list of a chain stored from the source end, turned to start at the
  // listener end.
  void setVerticesReversed(std::uint32_t slot, std::uint32_t n, const PathKeyEntry* list) {
    groupSlot = slot;
    count = n < kMaximumVertices ? n : kMaximumVertices;
    for (std::uint32_t i = 0; i < count; ++i) entries[count - 1 - i] = list[i];
  }
};

// A bounded set of cached paths keyed by a 32-bit path key: at most `capacity`
// ranked records, the lowest priority evicted first; records are recycled.
class PathCache {
 public:
  explicit PathCache(float maximumLoadFactor = 1.0f) : table_(maximumLoadFactor) {}
  ~PathCache();
  PathCache(const PathCache&) = delete;
  PathCache& operator=(const PathCache&) = delete;

  // A record for the key (callers look the key up first), or null when the
  // cache is full of higher priorities or memory is short.
  PathRecord* acquire(std::uint32_t key, float priority);
  PathRecord* find(std::uint32_t key);
  void setCapacity(std::uint64_t capacity);
  void clear();
  // Takes over the other cache's paths whose keys are new here; empties it.
  void mergeFrom(PathCache& other);
  // Removes a record of this cache and recycles it.
  void remove(PathRecord* record);
  // Takes a record out of the eviction order with priority 0; it stays cached.
  void unrank(PathRecord* record);
  // Gives a ranked record a new priority and restores the order around it.
  void rerank(PathRecord* record, float priority);
  // Visits every record in table order; the visit must not change the cache.
  template <class Visit>
  void forEach(Visit&& visit) {
    table_.forEach([&](std::uint32_t, PathRecord* record) { visit(record); });
  }

  std::uint64_t size() const { return table_.size(); }  // records, markers included
  std::uint64_t ranked() const { return heap_.size(); }
  std::uint64_t capacity() const { return capacity_; }

 private:
  void evictRoot();
  void siftUp(std::size_t position);
  void siftDown(std::size_t position);

  HashMap<PathRecord*> table_;
  std::vector<PathRecord*> heap_;  // min-heap on priority
  std::vector<PathRecord*> free_;
  std::uint64_t capacity_ = 0;
};

}  // namespace kyxa

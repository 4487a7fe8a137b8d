/*
 * Keeps cached paths in a hash table and ranks them in a binary min-heap, so that the lowest
 * priority is dropped first. acquire makes a record and ranks it unless its priority is 0; rerank
 * and unrank find a record's place through the heapPosition it stores, which has to be updated
 * with each move in the heap. Eviction only takes a record out of the ranking: it stays in the
 * table, where find still returns it, until remove or clear.
 */
#include "geometric/path_cache.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/memory.h"

namespace kyxa {

// Between calls a record is in the table or on the free list, not both, so each is freed once.
PathCache::~PathCache() {
  table_.forEach([](std::uint32_t, PathRecord* record) { freeAligned(record); });
  for (PathRecord* record : free_) freeAligned(record);
}

PathRecord* PathCache::find(std::uint32_t key) {
  PathRecord** slot = table_.find(key);
  return slot ? *slot : nullptr;
}

void PathCache::siftUp(std::size_t i) {
  while (i > 0) {
    std::size_t parent = (i - 1) / 2;
    if (heap_[i]->priority > heap_[parent]->priority) break;  // equal priorities rise
    std::swap(heap_[i], heap_[parent]);
    heap_[i]->heapPosition = std::int64_t(i);
    heap_[parent]->heapPosition = std::int64_t(parent);
    i = parent;
  }
}

void PathCache::siftDown(std::size_t i) {
  for (;;) {
    std::size_t left = 2 * i + 1, right = left + 1;
    if (left >= heap_.size()) return;
    std::size_t child = left;
    if (right < heap_.size() && !(heap_[right]->priority > heap_[left]->priority)) child = right;
    if (heap_[child]->priority > heap_[i]->priority) return;
    std::swap(heap_[i], heap_[child]);
    heap_[i]->heapPosition = std::int64_t(i);
    heap_[child]->heapPosition = std::int64_t(child);
    i = child;
  }
}

void PathCache::unrank(PathRecord* record) {
  record->priority = 0.0f;
  const std::int64_t at = record->heapPosition;
  record->heapPosition = -1;
  // The heap is touched only if it really holds this record at that position; an unranked record
  // has -1.
  if (at < 0 || std::size_t(at) >= heap_.size() || heap_[std::size_t(at)] != record) return;
  heap_[std::size_t(at)] = heap_.back();
  heap_.pop_back();
  if (std::size_t(at) < heap_.size()) {
    heap_[std::size_t(at)]->heapPosition = at;
    // The last record may come from another branch and be smaller than its new parent, so both
    // directions are tried. In the heap 1 5 2 6 7 3, removing 6 puts 3 below 5, and it rises.
    siftDown(std::size_t(at));
    siftUp(std::size_t(heap_[std::size_t(at)]->heapPosition));
  }
}

void PathCache::rerank(PathRecord* record, float priority) {
  const std::int64_t at = record->heapPosition;
  if (at < 0 || std::size_t(at) >= heap_.size() || heap_[std::size_t(at)] != record) return;
  record->priority = priority;
  const std::size_t i = std::size_t(at);
  // A record larger than its parent can only need to sink; otherwise it can only need to rise.
  if (i == 0 || priority > heap_[(i - 1) / 2]->priority) {
    siftDown(i);
  } else {
    siftUp(i);
  }
}

void PathCache::remove(PathRecord* record) {
  unrank(record);
  try {
    free_.push_back(record);
  } catch (const std::bad_alloc&) {
    // The key is read from the record, so the erase comes before the free.
    table_.erase(record->key);
    freeAligned(record);
    return;
  }
  table_.erase(record->key);
}

void PathCache::evictRoot() {
  PathRecord* root = heap_.front();
  root->priority = 0.0f;
  root->heapPosition = -1;
  heap_.front() = heap_.back();
  heap_.pop_back();
  if (!heap_.empty()) {
    heap_.front()->heapPosition = 0;
    siftDown(0);
  }
}

PathRecord* PathCache::acquire(std::uint32_t key, float priority) {
  const bool ranked = priority != 0.0f;  // NaN counts as ranked
  if (ranked && heap_.size() >= capacity_) {
    // A tie gets in: with capacity 2 and priorities 3 and 5, a new 3 evicts the old 3, while a 2
    // is refused.
    if (capacity_ == 0 || heap_.front()->priority > priority) return nullptr;
    evictRoot();
  }
  try {
    // Room is reserved up front so that the push_back calls below cannot throw and lose the
    // record.
    heap_.reserve(heap_.size() + 1);
    free_.reserve(free_.size() + 1);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  PathRecord* record = nullptr;
  // A recycled record still holds its former path; only a fresh one is zeroed.
  if (!free_.empty()) {
    record = free_.back();
    free_.pop_back();
  } else {
    record = static_cast<PathRecord*>(allocateAligned(sizeof(PathRecord), 16));
    if (!record) return nullptr;
    std::memset(static_cast<void*>(record), 0, sizeof(PathRecord));
  }
  record->heapPosition = -1;
  PathRecord** slot = table_.insert(key, key);
  if (!slot) {
    free_.push_back(record);
    return nullptr;
  }
  *slot = record;
  record->key = key;
  record->priority = priority;
  if (!ranked) return record;
  heap_.push_back(record);
  record->heapPosition = std::int64_t(heap_.size() - 1);
  siftUp(heap_.size() - 1);
  return record;
}

void PathCache::setCapacity(std::uint64_t capacity) {
  capacity_ = capacity;
  while (heap_.size() > capacity_) evictRoot();
}

void PathCache::clear() {
  try {
    table_.forEach([&](std::uint32_t, PathRecord* record) { free_.push_back(record); });
  } catch (const std::bad_alloc&) {
    // Records that do not fit on the free list are released instead.
    table_.forEach([&](std::uint32_t, PathRecord* record) {
      // Records pushed before the failure are already on the free list and must not be freed here.
      if (std::find(free_.begin(), free_.end(), record) == free_.end()) freeAligned(record);
    });
  }
  table_.clear();
  heap_.clear();
}

void PathCache::mergeFrom(PathCache& other) {
  other.table_.forEach([&](std::uint32_t key, PathRecord* source) {
    if (find(key)) return;
    // acquire sets the key and heap position for this cache, so they are not copied. Paths it
    // refuses are lost when the other cache is cleared.
    PathRecord* record = acquire(key, source->priority);
    if (!record) return;
    std::memcpy(record->direction, source->direction, sizeof(record->direction));
    std::memcpy(record->energy, source->energy, sizeof(record->energy));
    record->groupSlot = source->groupSlot;
    record->count = std::min(source->count, PathRecord::kMaximumVertices);
    std::memcpy(record->entries, source->entries, sizeof(PathKeyEntry) * record->count);
    record->receiverIndex = source->receiverIndex;
    record->delay = source->delay;
    record->length = source->length;
    record->validity = source->validity;
  });
  other.clear();
}

}  // namespace kyxa

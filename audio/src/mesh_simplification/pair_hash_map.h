/*
 * Stores values under 64-bit keys in buckets whose chained nodes hold slot numbers, a slot being
 * the common index into the hash, key and value arrays. A stored hash of 0 marks a free slot, and
 * growing, rehashing and destroying all go by it. insert fills a slot first and then links it,
 * either through place or through a rehash that links every used slot. Growth moves the value
 * array, so pointers from insert or find do not outlive an insert that grows it.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

#include "mesh_simplification/record_array.h"
#include "platform/memory.h"

namespace kyxa::math {

// A hash map keyed by ordered pairs of 32-bit indices. Chained buckets name slots;
// hashes, keys and values live in parallel slot arrays, so slots are reused without
// moving values. Values must be default-constructible and relocatable bitwise.
// Insertion never looks for an existing key: callers insert after a failed find.
template <class V>
class PairHashMap {
 public:
  // Read when the buckets are rebuilt, so a change takes effect at the next rehash. With 23
  // buckets the threshold is 17, and the 18th entry triggers the rebuild.
  float loadFactor = 0.75f;

  PairHashMap() = default;
  PairHashMap(const PairHashMap&) = delete;
  PairHashMap& operator=(const PairHashMap&) = delete;
  ~PairHashMap() { destroy(); }

  static std::uint32_t hashOf(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t h = (a * 0x8DA6B343u) ^ (b * 0xCB1AB31Fu);
    // The pair (0, 0) would hash to 0, which means a free slot, so it becomes 1. Hashes passed to
    // insert must be nonzero for the same reason.
    return h ? h : 1u;
  }
  // The order counts: (1, 2) gives 0x200000001 and (2, 1) gives 0x100000002.
  static std::uint64_t keyOf(std::uint32_t a, std::uint32_t b) { return a | (std::uint64_t(b) << 32); }

  std::uint32_t size() const { return size_; }
  std::uint32_t bucketCount() const { return bucketCount_; }

  // A new entry with a default value; null when memory is short.
  V* insert(std::uint32_t hash, std::uint64_t key) {
    std::uint32_t slot;
    if (freeSlots_.size()) {
      slot = std::uint32_t(freeSlots_[freeSlots_.size() - 1]);
      freeSlots_.truncate(freeSlots_.size() - 1);
    } else {
      if (size_ == capacity_ && !reserve(capacity_ ? 2 * capacity_ : 8)) return nullptr;
      // With no freed slot waiting, the used slots are exactly 0 to size_ - 1, so size_ is the
      // next one.
      slot = size_;
    }
    hashes_[slot] = hash;
    keys_[slot] = key;
    new (static_cast<void*>(values_ + slot)) V();
    ++size_;
    // The hash is already stored, so rehash links the new slot along with the old ones and place
    // must not run again. The first insert comes this way too, since the threshold starts at 0.
    if (size_ > threshold_) {
      if (!rehash()) return nullptr;
    } else if (!place(slot)) {
      return nullptr;
    }
    return values_ + slot;
  }

  V* find(std::uint32_t hash, std::uint64_t key) {
    if (!bucketCount_) return nullptr;
    for (Node* node = buckets_ + hash % bucketCount_; node; node = node->next) {
      // Erased entries leave empty nodes inside a chain, so the search passes over them instead of
      // stopping. The slot must be checked before it is used as an index.
      if (node->slot != kEmpty && hashes_[node->slot] == hash && keys_[node->slot] == key) return values_ + node->slot;
    }
    return nullptr;
  }

  // Visits every entry, buckets in index order and each chain in order.
  template <class Visit>
  void forEach(Visit&& visit) {
    for (std::uint32_t b = 0; b < bucketCount_; ++b) {
      for (Node* node = buckets_ + b; node; node = node->next)
        if (node->slot != kEmpty) visit(keys_[node->slot], values_[node->slot]);
    }
  }

  // Erases the entries the test picks: their nodes stay in the chains as empty
  // nodes and their slots are reused last in, first out. False when memory is short.
  template <class Test>
  bool eraseIf(Test&& erase) {
    for (std::uint32_t b = 0; b < bucketCount_; ++b) {
      for (Node* node = buckets_ + b; node; node = node->next) {
        if (node->slot == kEmpty || !erase(values_[node->slot])) continue;
        const std::uint32_t slot = node->slot;
        // The slot is recorded before the entry is touched, so when memory runs out this entry
        // stays whole; those erased before it remain erased.
        std::int32_t* entry = freeSlots_.append();
        if (!entry) return false;
        *entry = std::int32_t(slot);
        node->slot = kEmpty;
        hashes_[slot] = 0;
        values_[slot].~V();
        --size_;
      }
    }
    return true;
  }

  // Returns the map to its initial empty state, ready for new inserts. freeNodes has to run while
  // buckets_ and bucketCount_ are still set, as the chains start there.
  void destroy() {
    for (std::uint32_t s = 0; s < capacity_; ++s)
      if (hashes_[s]) values_[s].~V();
    freeNodes();
    kyxa::free(buckets_);
    freeAligned(hashes_);
    freeAligned(keys_);
    freeAligned(values_);
    buckets_ = nullptr;
    hashes_ = nullptr;
    keys_ = nullptr;
    values_ = nullptr;
    bucketCount_ = size_ = threshold_ = capacity_ = 0;
    freeSlots_.truncate(0);
  }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  // The first node of each chain sits in the bucket array itself; just the further ones are
  // allocated singly.
  struct Node {
    Node* next;
    std::uint32_t slot;
  };

  bool reserve(std::uint32_t capacity) {
    auto* hashes = static_cast<std::uint32_t*>(allocateAligned(std::uint64_t(capacity) * 4, 16));
    auto* keys = static_cast<std::uint64_t*>(allocateAligned(std::uint64_t(capacity) * 8, 16));
    auto* values = static_cast<V*>(allocateAligned(std::uint64_t(capacity) * sizeof(V), 16));
    // All three arrays are obtained before an old one is released, so a failure leaves the map as
    // it was.
    if (!hashes || !keys || !values) {
      freeAligned(hashes);
      freeAligned(keys);
      freeAligned(values);
      return false;
    }
    std::memset(hashes, 0, std::size_t(capacity) * 4);
    for (std::uint32_t s = 0; s < capacity_; ++s) {
      hashes[s] = hashes_[s];
      if (!hashes_[s]) continue;
      keys[s] = keys_[s];
      // The bytes are the move: the old value is not destroyed, its storage is simply released, so
      // running its destructor as well would end the same object twice.
      std::memcpy(static_cast<void*>(values + s), static_cast<const void*>(values_ + s), sizeof(V));
    }
    freeAligned(hashes_);
    freeAligned(keys_);
    freeAligned(values_);
    hashes_ = hashes;
    keys_ = keys;
    values_ = values;
    capacity_ = capacity;
    return true;
  }

  static std::uint32_t nextBucketCount(std::uint32_t n) {
    static constexpr std::uint32_t kPrimes[32] = {
        2,         3,         5,         11,        23,        53,         97,         193,
        389,       769,       1543,      3079,      6151,      12289,      24593,      49157,
        98317,     196613,    393241,    786433,    1572869,   3145739,    6291469,    12582917,
        25165843,  50331653,  100663319, 201326611, 402653189, 805306457, 1610612741, 4294967291u};
    if (n == 0) return 23;
    // The index is the position of the highest set bit of 2n, capped at 31. For 23 buckets, 46 has
    // its highest bit at 5, which gives 53; from 53, 106 gives 97. The 64-bit product keeps large
    // counts from wrapping.
    std::uint64_t twice = 2 * std::uint64_t(n);
    int bits = -1;
    while (twice) {
      twice >>= 1;
      ++bits;
    }
    return kPrimes[bits < 31 ? bits : 31];
  }

  bool rehash() {
    const std::uint32_t count = nextBucketCount(bucketCount_);
    auto* buckets = static_cast<Node*>(kyxa::allocate(std::uint64_t(count) * sizeof(Node)));
    if (!buckets) return false;
    freeNodes();
    kyxa::free(buckets_);
    buckets_ = buckets;
    bucketCount_ = count;
    for (std::uint32_t b = 0; b < count; ++b) buckets_[b] = {nullptr, kEmpty};
    threshold_ = std::uint32_t(float(count) * loadFactor);
    // Slots and values stay where they are; just the nodes are made anew, which also drops the
    // empty ones left by eraseIf.
    for (std::uint32_t s = 0; s < capacity_; ++s)
      if (hashes_[s] && !place(s)) return false;
    return true;
  }

  // Fills the first empty node of the chain, be it an unused bucket or one left by an erase, and
  // allocates a node at the tail when there is none.
  bool place(std::uint32_t slot) {
    Node* node = buckets_ + hashes_[slot] % bucketCount_;
    while (true) {
      if (node->slot == kEmpty) {
        node->slot = slot;
        return true;
      }
      if (!node->next) break;
      node = node->next;
    }
    Node* added = static_cast<Node*>(kyxa::allocate(sizeof(Node)));
    if (!added) return false;
    *added = {nullptr, slot};
    node->next = added;
    return true;
  }

  void freeNodes() {
    for (std::uint32_t b = 0; b < bucketCount_; ++b) {
      // Starts at the second node, since the first belongs to the bucket array and is released
      // with it.
      Node* node = buckets_[b].next;
      while (node) {
        Node* next = node->next;
        kyxa::free(node);
        node = next;
      }
    }
  }

  Node* buckets_ = nullptr;
  std::uint32_t bucketCount_ = 0;
  std::uint32_t* hashes_ = nullptr;
  std::uint64_t* keys_ = nullptr;
  V* values_ = nullptr;
  RecordArray<std::int32_t> freeSlots_;
  std::uint32_t size_ = 0;
  std::uint32_t threshold_ = 0;
  std::uint32_t capacity_ = 0;
};

}  // namespace kyxa::math

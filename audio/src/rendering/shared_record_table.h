#pragma once

#include <cstdint>

#include "geometric/render_states.h"
#include "platform/memory.h"

namespace kyxa {

// The context's table of shared prepared records, keyed by the HRTF object they were
// prepared from: parallel slot arrays (hash, 0 for a free slot; key; record) with a
// free-slot stack, and chained buckets whose first node lives in the bucket array.
// The bucket array grows to the next prime (23 first) when the slots in use pass
// the load limit.
template <class Record>
class SharedRecordTable {
 public:
  SharedRecordTable() = default;
  SharedRecordTable(const SharedRecordTable&) = delete;
  SharedRecordTable& operator=(const SharedRecordTable&) = delete;
  ~SharedRecordTable() { releaseBuckets(); }

  static std::uint64_t hashOf(std::uint64_t key) { return ((key / 4) * 0x823ceeb7ull) ^ 0xfc459139ull; }

  Record* find(std::uint64_t key) const {
    if (!bucketCount_) return nullptr;
    const std::uint64_t hash = hashOf(key);
    for (const Node* node = &buckets_[hash % bucketCount_]; node; node = node->next)
      if (node->slot >= 0 && hashes_[std::uint32_t(node->slot)] == hash && keys_[std::uint32_t(node->slot)] == key)
        return records_[std::uint32_t(node->slot)];
    return nullptr;
  }

  // False when memory is short (the key is then not in the table).
  bool insert(std::uint64_t key, Record* record) {
    if (used_ + 1 > loadLimit_ && !rebuild(used_ + 1)) return false;
    const bool fresh = freeSlots_.size() == 0;
    const std::uint32_t slot = fresh ? hashes_.size() : freeSlots_[freeSlots_.size() - 1];
    if (fresh && !(hashes_.push(0) && keys_.push(0) && records_.push(nullptr))) {
      dropSlotsFrom(slot);
      return false;
    }
    const std::uint64_t hash = hashOf(key);
    if (!link(hash, slot)) {
      if (fresh) dropSlotsFrom(slot);
      return false;
    }
    if (!fresh) freeSlots_.truncate(freeSlots_.size() - 1);
    hashes_[slot] = hash;
    keys_[slot] = key;
    records_[slot] = record;
    ++used_;
    return true;
  }

  // Unlinks the key's slot and frees it; false when the key is not in the table.
  bool erase(std::uint64_t key) {
    if (!bucketCount_) return false;
    const std::uint64_t hash = hashOf(key);
    for (Node* node = &buckets_[hash % bucketCount_]; node; node = node->next) {
      if (node->slot < 0) continue;
      const auto slot = std::uint32_t(node->slot);
      if (hashes_[slot] != hash || keys_[slot] != key) continue;
      if (!freeSlots_.push(slot)) return false;
      node->slot = -1;
      hashes_[slot] = 0;
      keys_[slot] = 0;
      records_[slot] = nullptr;
      --used_;
      return true;
    }
    return false;
  }

  template <class Visit>
  void forEach(Visit&& visit) {
    for (std::uint32_t slot = 0; slot < hashes_.size(); ++slot)
      if (hashes_[slot]) visit(records_[slot]);
  }
  std::uint64_t size() const { return used_; }
  std::uint64_t bucketCount() const { return bucketCount_; }

 private:
  struct Node {
    Node* next;
    std::int64_t slot;  // -1: empty
  };

  void dropSlotsFrom(std::uint32_t slot) {
    hashes_.truncate(slot);
    keys_.truncate(slot);
    records_.truncate(slot);
  }

  static bool isPrime(std::uint64_t n) {
    for (std::uint64_t d = 2; d * d <= n; ++d)
      if (n % d == 0) return false;
    return n >= 2;
  }

  // Into the bucket's own node when it is empty, else a new node at the chain's end.
  bool link(std::uint64_t hash, std::uint32_t slot) {
    Node* node = &buckets_[hash % bucketCount_];
    if (node->slot < 0) {
      node->slot = slot;
      return true;
    }
    while (node->next) node = node->next;
    auto* added = static_cast<Node*>(kyxa::allocate(sizeof(Node)));
    if (!added) return false;
    *added = {nullptr, slot};
    node->next = added;
    return true;
  }

  bool rebuild(std::uint64_t needed) {
    std::uint64_t count = bucketCount_ ? 2 * bucketCount_ + 1 : 23;
    while (!isPrime(count) || std::uint64_t(double(count) * kLoadFactor) < needed) ++count;
    auto* buckets = static_cast<Node*>(kyxa::allocate(count * sizeof(Node)));
    if (!buckets) return false;
    releaseBuckets();
    buckets_ = buckets;
    bucketCount_ = count;
    for (std::uint64_t b = 0; b < count; ++b) buckets_[b] = {nullptr, -1};
    loadLimit_ = std::uint64_t(double(count) * kLoadFactor);
    for (std::uint32_t slot = 0; slot < hashes_.size(); ++slot)
      if (hashes_[slot] && !link(hashes_[slot], slot)) return false;
    return true;
  }

  void releaseBuckets() {
    for (std::uint64_t b = 0; b < bucketCount_; ++b) {
      for (Node* node = buckets_[b].next; node;) {
        Node* next = node->next;
        kyxa::free(node);
        node = next;
      }
    }
    kyxa::free(buckets_);
    buckets_ = nullptr;
    bucketCount_ = loadLimit_ = 0;
  }

  static constexpr double kLoadFactor = 0.75;
  math::RecordArray<std::uint64_t> hashes_;
  math::RecordArray<std::uint64_t> keys_;
  math::RecordArray<Record*> records_;
  math::RecordArray<std::uint32_t> freeSlots_;
  Node* buckets_ = nullptr;
  std::uint64_t bucketCount_ = 0;
  std::uint64_t loadLimit_ = 0;
  std::uint64_t used_ = 0;
};

}  // namespace kyxa

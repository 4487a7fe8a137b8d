#pragma once

#include <cstdint>
#include <vector>

namespace kyxa {

// The engine's chained hash table from 32-bit keys (0 marks an empty entry) to
// inline records. Entries live in arrays that double from 8; freed entry indices
// are reused last in first out; buckets are a prime count (23 at first) that
// grows by the prime table when the entry count passes the load limit.
template <class Record>
class HashMap {
 public:
  explicit HashMap(float maximumLoadFactor = 1.0f) : maximumLoad_(maximumLoadFactor) {}

  // Inserts (key, value) with a zeroed record and answers the record. The caller
  // looks the key up first. Null when memory is short.
  Record* insert(std::uint32_t key, std::uint32_t value);
  Record* find(std::uint32_t key);
  bool erase(std::uint32_t key);
  void clear();

  // Calls visit(key, record) for every live entry in entry order.
  template <class Visit>
  void forEach(Visit&& visit) {
    for (std::uint64_t i = 0; i < entryCount_; ++i) {
      if (entries_[i].key != 0) visit(entries_[i].key, entries_[i].record);
    }
  }
  std::uint64_t bucketCount() const { return buckets_.size(); }
  std::uint64_t size() const { return live_; }

 private:
  static std::uint64_t nextPrime(std::uint64_t oldCount);
  void link(std::uint64_t index);
  void rehash();

  struct Entry {
    std::uint32_t key = 0;
    std::uint32_t value = 0;
    Record record{};
  };
  std::vector<std::vector<std::uint64_t>> buckets_;  // entry indices per bucket, head first
  std::vector<Entry> entries_;
  std::vector<std::uint64_t> freeEntries_;
  std::uint64_t entryCount_ = 0;  // next never-used entry
  std::uint64_t loadLimit_ = 0;
  std::uint64_t live_ = 0;
  float maximumLoad_;
};

template <class Record>
std::uint64_t HashMap<Record>::nextPrime(std::uint64_t oldCount) {
  static constexpr std::uint64_t kPrimes[32] = {
      2,       3,        5,        11,       23,        53,        97,        193,       389,       769,      1543,
      3079,    6151,     12289,    24593,    49157,     98317,     196613,    393241,    786433,    1572869,  3145739,
      6291469, 12582917, 25165843, 50331653, 100663319, 201326611, 402653189, 805306457, 1610612741, 4294967291};
  if (oldCount == 0) return 23;
  int position = 0;
  for (std::uint64_t v = 2 * oldCount; v > 1; v >>= 1) ++position;
  return kPrimes[position < 31 ? position : 31];
}

template <class Record>
void HashMap<Record>::link(std::uint64_t index) {
  buckets_[entries_[index].key % buckets_.size()].push_back(index);
}

template <class Record>
void HashMap<Record>::rehash() {
  std::uint64_t count = nextPrime(buckets_.size());
  buckets_.assign(count, {});
  loadLimit_ = std::uint64_t(double(count) * maximumLoad_);
  for (std::uint64_t i = 0; i < entryCount_; ++i) {
    if (entries_[i].key != 0) link(i);
  }
}

template <class Record>
Record* HashMap<Record>::insert(std::uint32_t key, std::uint32_t value) {
  try {
    std::uint64_t index;
    if (!freeEntries_.empty()) {
      index = freeEntries_.back();
      freeEntries_.pop_back();
    } else {
      index = entryCount_;
      if (index == entries_.size()) entries_.resize(entries_.empty() ? 8 : 2 * entries_.size());
      ++entryCount_;
    }
    entries_[index] = Entry{key, value, Record{}};
    ++live_;
    if (!buckets_.empty() && live_ <= loadLimit_) {
      link(index);
    } else {
      rehash();
    }
    return &entries_[index].record;
  } catch (...) {
    return nullptr;
  }
}

template <class Record>
Record* HashMap<Record>::find(std::uint32_t key) {
  if (buckets_.empty() || key == 0) return nullptr;
  for (std::uint64_t index : buckets_[key % buckets_.size()]) {
    if (entries_[index].key == key) return &entries_[index].record;
  }
  return nullptr;
}

template <class Record>
bool HashMap<Record>::erase(std::uint32_t key) {
  if (buckets_.empty() || key == 0) return false;
  auto& bucket = buckets_[key % buckets_.size()];
  for (std::size_t i = 0; i < bucket.size(); ++i) {
    std::uint64_t index = bucket[i];
    if (entries_[index].key != key) continue;
    try {
      freeEntries_.push_back(index);
    } catch (...) {
      return false;
    }
    entries_[index].key = 0;
    bucket.erase(bucket.begin() + std::ptrdiff_t(i));
    --live_;
    return true;
  }
  return false;
}

template <class Record>
void HashMap<Record>::clear() {
  for (auto& bucket : buckets_) bucket.clear();
  for (auto& entry : entries_) entry.key = 0;
  freeEntries_.clear();
  entryCount_ = 0;
  live_ = 0;
}

}  // namespace kyxa

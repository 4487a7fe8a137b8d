#pragma once

#include <cstdint>
#include <cstring>
#include <new>

#include "platform/memory.h"

namespace kyxa::math {

// A growable array of records from the allocation hooks, 16-byte aligned, that
// doubles from 8 when full. Records are relocated bitwise when it grows and are
// not destroyed by it: their owner releases what they hold first.
template <class T>
class RecordArray {
 public:
  RecordArray() = default;
  RecordArray(const RecordArray&) = delete;
  RecordArray& operator=(const RecordArray&) = delete;
  ~RecordArray() { freeAligned(data_); }

  std::uint32_t size() const { return count_; }
  std::uint32_t capacity() const { return capacity_; }
  T& operator[](std::uint32_t i) { return data_[i]; }
  const T& operator[](std::uint32_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + count_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + count_; }

  // Raises the capacity to exactly n when n is above it; false when memory is short.
  bool reserve(std::uint32_t n) {
    if (n <= capacity_) return true;
    void* block = allocateAligned(std::uint64_t(n) * sizeof(T), 16);
    if (!block) return false;
    if (count_) std::memcpy(block, static_cast<void*>(data_), std::size_t(count_) * sizeof(T));
    freeAligned(data_);
    data_ = static_cast<T*>(block);
    capacity_ = n;
    return true;
  }
  // A new default record at the end, or null when memory is short.
  T* append() {
    if (count_ == capacity_ && !reserve(capacity_ ? 2 * capacity_ : 8)) return nullptr;
    return new (static_cast<void*>(data_ + count_++)) T();
  }
  // A copy of the record at the end; false when memory is short.
  bool push(const T& value) {
    T* slot = append();
    if (slot) *slot = value;
    return slot != nullptr;
  }
  // Removes record i by moving the last one into its place.
  void removeAt(std::uint32_t i) { data_[i] = data_[--count_]; }
  // Drops records from the end without destroying them.
  void truncate(std::uint32_t n) { count_ = n; }
  void clear() { count_ = 0; }
  // Frees the storage; the array is empty afterwards.
  void release() {
    freeAligned(data_);
    data_ = nullptr;
    count_ = capacity_ = 0;
  }

 private:
  T* data_ = nullptr;
  std::uint32_t count_ = 0;
  std::uint32_t capacity_ = 0;
};

}  // namespace kyxa::math

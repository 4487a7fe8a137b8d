#pragma once

#include <cstdint>

#include "platform/memory.h"

namespace kyxa {

// Grow-only array of trivially copyable records from the engine's hooks, keeping its
// elements as it grows (capacity doubling from 8).
template <class T>
class RecordArray {
 public:
  bool push(const T& value) {
    if (count_ == storage_.size()) {
      std::size_t grown = storage_.size() ? storage_.size() * 2 : 8;
      if (!storage_.resizeKeep(grown)) return false;
    }
    storage_[count_++] = value;
    return true;
  }
  // Removes element i by moving the last one into its place.
  void removeAt(std::uint32_t i) { storage_[i] = storage_[--count_]; }
  void clear() { count_ = 0; }
  void truncate(std::uint32_t count) { count_ = count < count_ ? count : count_; }
  void release() {
    storage_.release();
    count_ = 0;
  }
  std::uint32_t size() const { return count_; }
  T& operator[](std::uint32_t i) { return storage_[i]; }
  const T& operator[](std::uint32_t i) const { return storage_[i]; }
  T* begin() { return storage_.data(); }
  T* end() { return storage_.data() + count_; }

 private:
  AlignedArray<T, 8> storage_;
  std::uint32_t count_ = 0;
};

}  // namespace kyxa

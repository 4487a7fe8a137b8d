#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/memory.h"

namespace kyxa::math {

// A list of 32-bit entries with N inline slots; past N the entries move to a block
// from the allocation hooks (twice N for N = 9, 8 for N = 3, then doubling). Removal
// moves the last entry into the freed slot. Records holding it may be relocated
// bitwise (the block pointer moves with them).
template <class T, std::uint32_t N>
class SmallArray {
  static_assert(sizeof(T) == 4 && std::is_trivially_copyable_v<T>);

 public:
  SmallArray() = default;
  SmallArray(const SmallArray&) = delete;
  SmallArray& operator=(const SmallArray&) = delete;
  ~SmallArray() { release(); }

  std::uint32_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  T* data() { return count_ > N ? heap_.block : inline_; }
  const T* data() const { return count_ > N ? heap_.block : inline_; }
  T& operator[](std::uint32_t i) { return data()[i]; }
  const T& operator[](std::uint32_t i) const { return data()[i]; }
  T* begin() { return data(); }
  T* end() { return data() + count_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + count_; }

  bool contains(T value) const {
    for (T entry : *this)
      if (entry == value) return true;
    return false;
  }

  // False, with the list unchanged, when memory is short.
  bool append(T value) {
    if (count_ < N) {
      inline_[count_++] = value;
      return true;
    }
    if (count_ == N || count_ == heap_.capacity) {
      const std::uint32_t capacity = count_ == N ? (N == 3 ? 8 : 2 * N) : 2 * heap_.capacity;
      T* block = static_cast<T*>(kyxa::allocate(std::uint64_t(capacity) * sizeof(T)));
      if (!block) return false;
      std::memcpy(block, data(), count_ * sizeof(T));
      if (count_ > N) kyxa::free(heap_.block);
      heap_.block = block;
      heap_.capacity = capacity;
    }
    heap_.block[count_++] = value;
    return true;
  }

  void removeAt(std::uint32_t k) {
    T* entries = data();
    entries[k] = entries[count_ - 1];
    if (count_ == N + 1) {
      T* block = heap_.block;
      std::memcpy(inline_, block, N * sizeof(T));
      kyxa::free(block);
    }
    --count_;
  }
  // Removes the first entry equal to value; false when there is none.
  bool removeValue(T value) {
    for (std::uint32_t k = 0; k < count_; ++k) {
      if (data()[k] == value) {
        removeAt(k);
        return true;
      }
    }
    return false;
  }
  void clear() {
    release();
    count_ = 0;
  }

 private:
  void release() {
    if (count_ > N) kyxa::free(heap_.block);
  }

  std::uint32_t count_ = 0;
  union {
    T inline_[N];
    struct {
      std::uint32_t capacity;
      T* block;
    } heap_;
  };
};

}  // namespace kyxa::math

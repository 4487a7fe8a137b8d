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
//
// The list takes 4 + 4 N bytes: once spilled, the first inline slot holds the
// block's capacity and the next two its address (8-aligned, as N is odd).
template <class T, std::uint32_t N>
class alignas(8) SmallArray {
  static_assert(sizeof(T) == 4 && std::is_trivially_copyable_v<T>);
  static_assert(N >= 3 && N % 2 == 1);

 public:
  SmallArray() = default;
  SmallArray(const SmallArray&) = delete;
  SmallArray& operator=(const SmallArray&) = delete;
  ~SmallArray() { release(); }

  std::uint32_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  T* data() { return count_ > N ? block() : inline_; }
  const T* data() const { return count_ > N ? block() : inline_; }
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
    if (count_ == N || count_ == capacity()) {
      const std::uint32_t capacity = count_ == N ? (N == 3 ? 8 : 2 * N) : 2 * this->capacity();
      T* grown = static_cast<T*>(kyxa::allocate(std::uint64_t(capacity) * sizeof(T)));
      if (!grown) return false;
      std::memcpy(grown, data(), count_ * sizeof(T));
      if (count_ > N) kyxa::free(block());
      setBlock(grown, capacity);
    }
    block()[count_++] = value;
    return true;
  }

  void removeAt(std::uint32_t k) {
    T* entries = data();
    entries[k] = entries[count_ - 1];
    if (count_ == N + 1) {
      T* spilled = block();
      std::memcpy(inline_, spilled, N * sizeof(T));
      kyxa::free(spilled);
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
  std::uint32_t capacity() const {
    std::uint32_t capacity;
    std::memcpy(&capacity, &inline_[0], sizeof capacity);
    return capacity;
  }
  T* block() const {
    T* spilled;
    std::memcpy(&spilled, &inline_[1], sizeof spilled);
    return spilled;
  }
  void setBlock(T* spilled, std::uint32_t capacity) {
    std::memcpy(&inline_[0], &capacity, sizeof capacity);
    std::memcpy(&inline_[1], &spilled, sizeof spilled);
  }
  void release() {
    if (count_ > N) kyxa::free(block());
  }

  std::uint32_t count_ = 0;
  T inline_[N];
};

static_assert(sizeof(SmallArray<std::uint32_t, 3>) == 16 && sizeof(SmallArray<std::uint32_t, 9>) == 40);

}  // namespace kyxa::math

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace kyxa {

// The engine's allocation and free hooks: every record, table and buffer of the
// engine comes from them. They start as the runtime's malloc and free.
using AllocateHook = void* (*)(std::uint64_t bytes);
using FreeHook = void (*)(void* block);
extern AllocateHook allocate;
extern FreeHook free;

// A block aligned to `alignment` bytes (a power of two of at least 8), over-allocated
// through the hook; the hook's pointer is kept in the word before the aligned start.
// Null when the hook answers null or the size overflows.
void* allocateAligned(std::uint64_t bytes, std::uint64_t alignment);
// Frees a block of allocateAligned; null does nothing.
void freeAligned(void* block);

// Grow-only, aligned, uninitialised array of trivially copyable elements whose
// storage comes from the hooks. resize() answers false (and keeps the old storage)
// when memory is short.
template <class T, std::size_t Alignment = 16>
class AlignedArray {
 public:
  AlignedArray() = default;
  AlignedArray(const AlignedArray&) = delete;
  AlignedArray& operator=(const AlignedArray&) = delete;
  AlignedArray(AlignedArray&& other) noexcept { swap(other); }
  AlignedArray& operator=(AlignedArray&& other) noexcept {
    AlignedArray moved(std::move(other));
    swap(moved);
    return *this;
  }
  ~AlignedArray() { freeAligned(data_); }

  // Sets the count; contents are not kept when the storage has to grow.
  bool resize(std::size_t count) {
    if (count > capacity_) {
      if (count > SIZE_MAX / sizeof(T)) return false;
      void* block = allocateAligned(count * sizeof(T), Alignment);
      if (!block) return false;
      freeAligned(data_);
      data_ = static_cast<T*>(block);
      capacity_ = count;
    }
    size_ = count;
    return true;
  }
  // Sets the count and keeps the first min(old, new) elements.
  bool resizeKeep(std::size_t count) {
    if (count <= capacity_) {
      size_ = count;
      return true;
    }
    AlignedArray grown;
    if (!grown.resize(count)) return false;
    if (size_) std::memcpy(grown.data_, data_, size_ * sizeof(T));
    swap(grown);
    size_ = count;
    return true;
  }
  bool assign(const AlignedArray& other) {
    if (!resize(other.size_)) return false;
    if (size_) std::memcpy(data_, other.data_, size_ * sizeof(T));
    return true;
  }
  void fill(const T& value) {
    for (std::size_t i = 0; i < size_; ++i) data_[i] = value;
  }
  void zero() {
    if (size_) std::memset(static_cast<void*>(data_), 0, size_ * sizeof(T));
  }
  void release() {
    freeAligned(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
  }

  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

  void swap(AlignedArray& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

 private:
  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace kyxa

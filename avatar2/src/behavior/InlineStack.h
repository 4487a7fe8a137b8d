/*
 * Provides a stack that starts in storage inside the object and moves to the heap when that is
 * full. data_ points at whichever block is in use, and comparing it with the inline block tells
 * whether there is heap memory to free. Growth moves the elements, so references and iterators
 * taken earlier do not survive it.
 */
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <utility>

namespace avatar::behavior {

// A stack whose first Capacity elements live inside the object, so that a pass that
// nests no deeper than that never touches the heap; deeper nesting moves the elements
// to a heap block of twice the size.
template <typename T, std::size_t Capacity>
class InlineStack {
 public:
  InlineStack() = default;
  // data_ may point into the object itself, so a memberwise copy would refer to the storage of its
  // source.
  InlineStack(const InlineStack&) = delete;
  InlineStack& operator=(const InlineStack&) = delete;
  ~InlineStack() {
    std::destroy(begin(), end());
    if (data_ != inlineData()) ::operator delete(data_, std::align_val_t(alignof(T)));
  }

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  // Needs a non-empty stack, as does pop_back: with size_ at 0 the subtraction wraps around.
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }
  T& operator[](std::size_t index) { return data_[index]; }
  const T& operator[](std::size_t index) const { return data_[index]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  std::reverse_iterator<const T*> rbegin() const { return std::reverse_iterator<const T*>(end()); }
  std::reverse_iterator<const T*> rend() const { return std::reverse_iterator<const T*>(begin()); }

  template <typename... Args>
  T& emplace_back(Args&&... args) {
    if (size_ == capacity_) grow();
    T* placed = ::new (static_cast<void*>(data_ + size_)) T(std::forward<Args>(args)...);
    // Counted only once built, so a constructor that throws leaves the size unchanged.
    ++size_;
    return *placed;
  }
  void push_back(const T& value) { emplace_back(value); }
  void push_back(T&& value) { emplace_back(std::move(value)); }
  void pop_back() {
    --size_;
    std::destroy_at(data_ + size_);
  }

 private:
  T* inlineData() { return std::launder(reinterpret_cast<T*>(storage_)); }

  void grow() {
    // With Capacity 8 the ninth element leads to a block of 16, the seventeenth to one of 32.
    // Popping never returns to a smaller block.
    const std::size_t capacity = capacity_ * 2;
    T* moved = static_cast<T*>(::operator new(capacity * sizeof(T), std::align_val_t(alignof(T))));
    std::uninitialized_move(begin(), end(), moved);
    std::destroy(begin(), end());
    if (data_ != inlineData()) ::operator delete(data_, std::align_val_t(alignof(T)));
    data_ = moved;
    capacity_ = capacity;
  }

  alignas(T) std::byte storage_[Capacity * sizeof(T)];
  T* data_ = inlineData();
  std::size_t size_ = 0;
  std::size_t capacity_ = Capacity;
};

}  // namespace avatar::behavior

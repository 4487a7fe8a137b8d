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
  InlineStack(const InlineStack&) = delete;
  InlineStack& operator=(const InlineStack&) = delete;
  ~InlineStack() {
    std::destroy(begin(), end());
    if (data_ != inlineData()) ::operator delete(data_, std::align_val_t(alignof(T)));
  }

  bool empty() const { return end_ == data_; }
  std::size_t size() const { return static_cast<std::size_t>(end_ - data_); }
  T& back() { return end_[-1]; }
  const T& back() const { return end_[-1]; }
  T& operator[](std::size_t index) { return data_[index]; }
  const T& operator[](std::size_t index) const { return data_[index]; }
  T* begin() { return data_; }
  T* end() { return end_; }
  const T* begin() const { return data_; }
  const T* end() const { return end_; }
  std::reverse_iterator<const T*> rbegin() const { return std::reverse_iterator<const T*>(end()); }
  std::reverse_iterator<const T*> rend() const { return std::reverse_iterator<const T*>(begin()); }

  template <typename... Args>
  T& emplace_back(Args&&... args) {
    if (end_ == limit_) grow();
    T* placed = ::new (static_cast<void*>(end_)) T(std::forward<Args>(args)...);
    end_ = placed + 1;  // from the register: the element's stores may alias end_, ++end_ would read it back
    return *placed;
  }
  void push_back(const T& value) { emplace_back(value); }
  void push_back(T&& value) { emplace_back(std::move(value)); }
  void pop_back() {
    --end_;
    std::destroy_at(end_);
  }
  // Pops down to count elements. Unlike pop_back it does not read the top back first,
  // so a push and the pop that follows it do not chain through the stored top.
  void popTo(std::size_t count) {
    T* const kept = data_ + count;
    std::destroy(kept, end_);
    end_ = kept;
  }

 private:
  T* inlineData() { return std::launder(reinterpret_cast<T*>(storage_)); }

  void grow() {
    const std::size_t count = size();
    const std::size_t capacity = static_cast<std::size_t>(limit_ - data_) * 2;
    T* moved = static_cast<T*>(::operator new(capacity * sizeof(T), std::align_val_t(alignof(T))));
    std::uninitialized_move(begin(), end(), moved);
    std::destroy(begin(), end());
    if (data_ != inlineData()) ::operator delete(data_, std::align_val_t(alignof(T)));
    data_ = moved;
    end_ = moved + count;
    limit_ = moved + capacity;
  }

  alignas(T) std::byte storage_[Capacity * sizeof(T)];
  // The elements, one past the top one and the end of the room: a push compares and
  // writes through end_ alone.
  T* data_ = inlineData();
  T* end_ = data_;
  T* limit_ = data_ + Capacity;
};

}  // namespace avatar::behavior

#pragma once

#include <atomic>
#include <cstdint>

namespace kyxavatar {

// Base of the runtime's shared objects. A new object is held by nobody (count 0);
// holders retain what they keep and release it when they drop it.
class AvatarRefCount {
 public:
  AvatarRefCount() = default;
  AvatarRefCount(const AvatarRefCount&) = delete;
  AvatarRefCount& operator=(const AvatarRefCount&) = delete;
  virtual ~AvatarRefCount();

  void retain() { count_.fetch_add(1, std::memory_order_relaxed); }
  // Destroys the object when this drops the last reference; does nothing at count 0.
  void release();
  std::int32_t referenceCount() const { return count_.load(std::memory_order_relaxed); }

 private:
  std::atomic<std::int32_t> count_{0};
};

// Releases what holder points at, if anything, and clears the holder.
template <class T>
void resetReference(T*& holder) {
  if (holder != nullptr) holder->release();
  holder = nullptr;
}

// A held reference: retains on construction, releases on destruction.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  explicit RefPtr(T* object) : object_(object) {
    if (object_ != nullptr) object_->retain();
  }
  RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
  RefPtr& operator=(const RefPtr& other) {
    RefPtr copy(other);
    std::swap(object_, copy.object_);
    return *this;
  }
  ~RefPtr() { resetReference(object_); }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

}  // namespace kyxavatar

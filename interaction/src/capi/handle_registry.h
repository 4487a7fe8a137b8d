#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace tacx::capi {

// One family's objects under integer handles: 0, 1, 2, ... never reused until the
// 32-bit counter wraps. Each entry is one shared reference.
template <class T>
class HandleRegistry {
 public:
  std::int32_t add(std::shared_ptr<T> object) {
    std::uint32_t handle = nextHandle_;
    objects_.try_emplace(handle, std::move(object));
    do {
      ++nextHandle_;
    } while (objects_.contains(nextHandle_));
    return static_cast<std::int32_t>(handle);
  }

  // Null when the handle is not registered.
  std::shared_ptr<T> find(std::int32_t handle) const {
    auto found = objects_.find(static_cast<std::uint32_t>(handle));
    return found == objects_.end() ? nullptr : found->second;
  }

  // The object when it is registered and of kind K.
  template <class K>
  std::shared_ptr<K> findAs(std::int32_t handle) const {
    return std::dynamic_pointer_cast<K>(find(handle));
  }

  bool remove(std::int32_t handle) { return objects_.erase(static_cast<std::uint32_t>(handle)) > 0; }

  std::size_t size() const { return objects_.size(); }
  void clear() { objects_.clear(); }

 private:
  std::uint32_t nextHandle_ = 0;
  std::unordered_map<std::uint32_t, std::shared_ptr<T>> objects_;
};

}  // namespace tacx::capi

#pragma once

#include <memory>
#include <memory_resource>
#include <new>
#include <utility>
#include <vector>

namespace avatar::behavior::intermediate {

// The memory of one parsed graph's objects (nodes, ports, properties, links and their
// lists): taken from the heap in growing blocks, handed out in order and given back
// all at once with the graph. An object removed earlier is destroyed; its room stays.
class ModelArena {
 public:
  // Runs an object's destructor only: its memory belongs to the arena.
  struct Destroy {
    template <typename T>
    void operator()(T* object) const {
      object->~T();
    }
  };
  template <typename T>
  using Owned = std::unique_ptr<T, Destroy>;

  ModelArena() = default;
  ModelArena(const ModelArena&) = delete;
  ModelArena& operator=(const ModelArena&) = delete;

  template <typename T, typename... Args>
  Owned<T> make(Args&&... arguments) {
    void* room = memory_.allocate(sizeof(T), alignof(T));
    return Owned<T>(::new (room) T(std::forward<Args>(arguments)...));
  }
  std::pmr::memory_resource* resource() { return &memory_; }

 private:
  static constexpr std::size_t kFirstBlock = 4096;
  std::pmr::monotonic_buffer_resource memory_{kFirstBlock};
};

template <typename T>
using Owned = ModelArena::Owned<T>;
// A list of arena objects, its storage in the arena too.
template <typename T>
using OwnedList = std::pmr::vector<Owned<T>>;

}  // namespace avatar::behavior::intermediate

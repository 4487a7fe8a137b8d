#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <new>
#include <utility>
#include <vector>

namespace avatar::behavior::intermediate {

// The memory of one parsed graph's objects (nodes, ports, properties, links and their
// lists): taken from the heap in few blocks (one, when the graph's size is reserved
// first), handed out in order and given back all at once with the graph. An object
// removed earlier is destroyed; its room stays.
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
  // Room for that many more bytes of objects without another block after this one.
  void reserve(std::size_t bytes) { memory_.reserve(bytes); }

 private:
  // Blocks in a chain, each new one half as large again as the one before.
  class Blocks final : public std::pmr::memory_resource {
   public:
    Blocks() = default;
    Blocks(const Blocks&) = delete;
    Blocks& operator=(const Blocks&) = delete;
    ~Blocks() override;
    void reserve(std::size_t bytes);

   private:
    struct Block {
      Block* previous;
    };
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
    void addBlock(std::size_t least);

    Block* last_ = nullptr;
    std::byte* next_ = nullptr;
    std::byte* end_ = nullptr;
    std::size_t nextBlockSize_ = 4096;
  };
  Blocks memory_;
};

template <typename T>
using Owned = ModelArena::Owned<T>;
// A list of arena objects, its storage in the arena too.
template <typename T>
using OwnedList = std::pmr::vector<Owned<T>>;

}  // namespace avatar::behavior::intermediate

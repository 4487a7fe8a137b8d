#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kyxa {

// Variable-size blocks sorted into power-of-two size classes and recycled; the
// memory of free blocks goes back once more bytes are free than in use.
class BlockAllocator {
 public:
  BlockAllocator() = default;
  ~BlockAllocator() { clear(); }
  BlockAllocator(const BlockAllocator&) = delete;
  BlockAllocator& operator=(const BlockAllocator&) = delete;

  // Null when memory is short.
  void* allocate(std::uint64_t bytes);
  void deallocate(void* block);
  void releaseFreeBlocks();
  // Frees every block, handed out or not.
  void clear();

  std::uint64_t bytesInUse() const { return inUse_; }
  std::uint64_t bytesFree() const { return free_; }

 private:
  struct Slot {
    void* memory;
    std::uint64_t size;
  };
  struct SizeClass {
    std::vector<Slot> slots;
    std::vector<std::uint64_t> freeSlots;
  };
  std::vector<std::unique_ptr<SizeClass>> classes_;
  std::uint64_t inUse_ = 0;
  std::uint64_t free_ = 0;
};

}  // namespace kyxa

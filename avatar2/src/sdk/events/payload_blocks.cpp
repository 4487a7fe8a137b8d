/*
 * Supplies memory for event payloads: sizes up to kPayloadBlockSize come from a mutex-guarded free
 * list, larger ones from operator new. Freed blocks go back to the list for reuse, and a new chunk
 * is added only when the list is empty.
 */
#include "sdk/events/payload_blocks.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace events {
namespace {

constexpr std::size_t kBlocksPerChunk = 64;

// A free block holds the link to the next one in its own bytes, so the list needs no extra memory;
// the link is overwritten once the block is in use.
union Block {
  Block* next;
  alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) std::byte bytes[kPayloadBlockSize];
};

// Chunks of blocks, never returned: a payload may be freed by a static destroyed after
// any other, so the list lives until the process ends.
class BlockList {
 public:
  void* take() {
    const std::lock_guard lock(mutex_);
    if (free_ == nullptr) addChunk();
    Block* block = free_;
    free_ = block->next;
    return block;
  }
  void give(void* returned) noexcept {
    auto* block = static_cast<Block*>(returned);
    const std::lock_guard lock(mutex_);
    block->next = free_;
    free_ = block;
  }
  void reserve() {
    const std::lock_guard lock(mutex_);
    if (free_ == nullptr) addChunk();
  }

 private:
  // Call with mutex_ held. The allocation comes before any change to the free list, so a throw
  // leaves the list as it was.
  void addChunk() {
    chunks_.push_back(std::make_unique<Block[]>(kBlocksPerChunk));
    Block* chunk = chunks_.back().get();
    // Runs from 63 down to 0, so that blocks are handed out in ascending order from chunk[0].
    for (std::size_t i = kBlocksPerChunk; i-- > 0;) {
      chunk[i].next = free_;
      free_ = &chunk[i];
    }
  }

  std::mutex mutex_;
  Block* free_ = nullptr;
  std::vector<std::unique_ptr<Block[]>> chunks_;
};

BlockList& blockList() {
  static BlockList* const list = new BlockList;
  return *list;
}

}  // namespace

void* takePayloadBlock(std::size_t size) {
  return size <= kPayloadBlockSize ? blockList().take() : ::operator new(size);
}

// The size must be the one given to takePayloadBlock, since it alone decides which allocator gets
// the memory back.
void givePayloadBlock(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  if (size <= kPayloadBlockSize)
    blockList().give(block);
  else
    ::operator delete(block, size);
}

void reservePayloadBlocks() { blockList().reserve(); }

}  // namespace events

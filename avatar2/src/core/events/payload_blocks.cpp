#include "core/events/payload_blocks.h"

#include <mutex>
#include <new>

namespace events {
namespace {

constexpr std::size_t kBlocksPerChunk = 64;

union Block {
  Block* next;
  alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) std::byte bytes[kPayloadBlockSize];
};

struct Chunk {
  Block blocks[kBlocksPerChunk];
  Chunk* next;
};

// The chunks live while the event system runs; after it shut down they go back to the
// heap as soon as the last block handed out is returned. The members are trivially
// destructible, so a payload freed during the process's exit still finds the list.
class BlockList {
 public:
  void* take() {
    const std::lock_guard lock(mutex_);
    if (free_ == nullptr) addChunk();
    Block* block = free_;
    free_ = block->next;
    ++handedOut_;
    return block;
  }
  void give(void* returned) noexcept {
    auto* block = static_cast<Block*>(returned);
    const std::lock_guard lock(mutex_);
    block->next = free_;
    free_ = block;
    if (--handedOut_ == 0 && closed_) freeChunks();
  }
  void open() {
    const std::lock_guard lock(mutex_);
    closed_ = false;
    if (free_ == nullptr) addChunk();
  }
  void close() noexcept {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    if (handedOut_ == 0) freeChunks();
  }

 private:
  void addChunk() {
    auto* chunk = static_cast<Chunk*>(::operator new(sizeof(Chunk)));
    chunk->next = chunks_;
    chunks_ = chunk;
    for (std::size_t i = kBlocksPerChunk; i-- > 0;) {
      chunk->blocks[i].next = free_;
      free_ = &chunk->blocks[i];
    }
  }
  void freeChunks() noexcept {
    while (chunks_ != nullptr) {
      Chunk* chunk = chunks_;
      chunks_ = chunk->next;
      ::operator delete(chunk, sizeof(Chunk));
    }
    free_ = nullptr;
  }

  std::mutex mutex_;
  Block* free_ = nullptr;
  Chunk* chunks_ = nullptr;
  std::size_t handedOut_ = 0;
  bool closed_ = false;
};

constinit BlockList blockList;

}  // namespace

void* takePayloadBlock(std::size_t size) { return size <= kPayloadBlockSize ? blockList.take() : ::operator new(size); }

void givePayloadBlock(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  if (size <= kPayloadBlockSize)
    blockList.give(block);
  else
    ::operator delete(block, size);
}

void openPayloadBlocks() { blockList.open(); }

void closePayloadBlocks() noexcept { blockList.close(); }

}  // namespace events

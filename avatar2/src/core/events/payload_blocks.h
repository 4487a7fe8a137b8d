#pragma once

#include <cstddef>

// std::any keeps a value larger than a pointer in a block of its own, made and freed
// with the value type's operator new and delete. A payload type that is sent often
// declares those two with the functions below, so that the blocks its events need come
// from a free list that the event system keeps while it runs: once the list holds as
// many blocks as are ever alive at once, sending allocates nothing.
namespace events {

// The largest payload (bytes) the list holds; a larger one goes to the global heap.
// Payloads aligned beyond the default new alignment are not for the list.
inline constexpr std::size_t kPayloadBlockSize = 32;

// Safe on any thread.
void* takePayloadBlock(std::size_t size);
void givePayloadBlock(void* block, std::size_t size) noexcept;
// The event system fills the list with its first blocks at start-up, and gives its
// storage back to the heap at shut-down (once every block handed out has returned).
void openPayloadBlocks();
void closePayloadBlocks() noexcept;

}  // namespace events

#include "behavior/graph_def/model_arena.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

namespace avatar::behavior::intermediate {
namespace {

constexpr std::size_t kBlockAlignment = alignof(std::max_align_t);

// The bytes from at to the next multiple of alignment (a power of two).
std::size_t paddingAt(const std::byte* at, std::size_t alignment) {
  return (alignment - reinterpret_cast<std::uintptr_t>(at) % alignment) % alignment;
}

// Whether the room from next to end holds bytes at that alignment. The padding may
// pass the end: it is compared with the room before the bytes are.
bool fits(const std::byte* next, const std::byte* end, std::size_t bytes, std::size_t alignment) {
  if (next == nullptr) return false;
  const auto room = static_cast<std::size_t>(end - next);
  const std::size_t padding = paddingAt(next, alignment);
  return padding <= room && bytes <= room - padding;
}

}  // namespace

ModelArena::Blocks::~Blocks() {
  while (last_ != nullptr) {
    Block* previous = last_->previous;
    ::operator delete(static_cast<void*>(last_));
    last_ = previous;
  }
}

void ModelArena::Blocks::reserve(std::size_t bytes) {
  if (static_cast<std::size_t>(end_ - next_) < bytes) nextBlockSize_ = std::max(nextBlockSize_, bytes + kBlockAlignment);
}

void* ModelArena::Blocks::do_allocate(std::size_t bytes, std::size_t alignment) {
  if (!fits(next_, end_, bytes, alignment)) {
    // A block's size would wrap round.
    if (bytes > std::numeric_limits<std::size_t>::max() - alignment - kBlockAlignment) throw std::bad_alloc();
    addBlock(bytes + alignment);
  }
  std::byte* at = next_ + paddingAt(next_, alignment);
  next_ = at + bytes;
  return at;
}

void ModelArena::Blocks::addBlock(std::size_t least) {
  const std::size_t size = std::max(nextBlockSize_, least + kBlockAlignment);
  auto* block = static_cast<Block*>(::operator new(size));
  block->previous = last_;
  last_ = block;
  next_ = reinterpret_cast<std::byte*>(block) + kBlockAlignment;
  end_ = reinterpret_cast<std::byte*>(block) + size;
  nextBlockSize_ = size + size / 2;
}

}  // namespace avatar::behavior::intermediate

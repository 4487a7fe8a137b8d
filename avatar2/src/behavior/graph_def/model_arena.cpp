#include "behavior/graph_def/model_arena.h"

#include <algorithm>
#include <cstdint>

namespace avatar::behavior::intermediate {
namespace {

constexpr std::size_t kBlockAlignment = alignof(std::max_align_t);

// Alignments are powers of two.
std::byte* alignUp(std::byte* at, std::size_t alignment) {
  const auto address = reinterpret_cast<std::uintptr_t>(at);
  return at + (((address + alignment - 1) & ~(alignment - 1)) - address);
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
  std::byte* at = next_ != nullptr ? alignUp(next_, alignment) : nullptr;
  if (at == nullptr || bytes > static_cast<std::size_t>(end_ - at)) {
    addBlock(bytes + alignment);
    at = alignUp(next_, alignment);
  }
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

/*
 * Hands out blocks whose 16-byte header names their size class and slot, so a freed block finds
 * its bookkeeping without a search. Freed blocks wait in their class's free list for a later
 * request of that class, until free bytes outnumber those in use and their memory is released.
 * Callers may return only pointers obtained here, each once and before a clear; nothing here
 * locks.
 */
#include "geometric/block_allocator.h"

#include <new>

#include "platform/memory.h"

namespace kyxa {
namespace {

constexpr std::uint64_t kHeader = 2 * sizeof(std::uint64_t);  // class index, slot index

// Position of the highest set bit: 24 gives 63 - 59 = 4, the class of 16 to 31 bytes. Zero is
// split off because __builtin_clzll is undefined for it.
std::uint64_t classOf(std::uint64_t bytes) { return bytes == 0 ? 0 : 63 - std::uint64_t(__builtin_clzll(bytes)); }

void* withHeader(void* memory, std::uint64_t sizeClass, std::uint64_t slot) {
  auto* words = static_cast<std::uint64_t*>(memory);
  words[0] = sizeClass;
  words[1] = slot;
  return words + 2;
}

}  // namespace

void* BlockAllocator::allocate(std::uint64_t bytes) {
  if (bytes > UINT64_MAX - kHeader) return nullptr;
  const std::uint64_t index = classOf(bytes);
  try {
    if (classes_.size() <= index) classes_.resize(index + 1);
    if (!classes_[index]) classes_[index] = std::make_unique<SizeClass>();
    SizeClass& sizeClass = *classes_[index];
    for (std::size_t i = 0; i < sizeClass.freeSlots.size(); ++i) {
      const std::uint64_t slotIndex = sizeClass.freeSlots[i];
      Slot& slot = sizeClass.slots[slotIndex];
      if (slot.memory && slot.size < bytes) continue;
      if (!slot.memory) {  // released: take memory again at the requested size
        slot.memory = kyxa::allocate(bytes + kHeader);
        if (!slot.memory) return nullptr;
        slot.size = bytes;
      } else {
        free_ -= slot.size;
      }
      sizeClass.freeSlots[i] = sizeClass.freeSlots.back();  // the last free entry takes its place
      sizeClass.freeSlots.pop_back();
      // Counts the slot's size, which may exceed the request, because deallocate subtracts that
      // same figure.
      inUse_ += slot.size;
      return withHeader(slot.memory, index, slotIndex);
    }
    // Reserved before the memory is taken, so the push_back below cannot throw and lose a block
    // that no slot records.
    sizeClass.slots.reserve(sizeClass.slots.size() + 1);
    void* memory = kyxa::allocate(bytes + kHeader);
    if (!memory) return nullptr;
    sizeClass.slots.push_back({memory, bytes});
    inUse_ += bytes;
    return withHeader(memory, index, sizeClass.slots.size() - 1);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void BlockAllocator::deallocate(void* block) {
  if (!block) return;
  const auto* words = static_cast<const std::uint64_t*>(block) - 2;
  SizeClass& sizeClass = *classes_[words[0]];
  const std::uint64_t slotIndex = words[1];
  Slot& slot = sizeClass.slots[slotIndex];
  try {
    sizeClass.freeSlots.push_back(slotIndex);
  } catch (const std::bad_alloc&) {
    // Cannot be listed for reuse: give its memory back instead.
    inUse_ -= slot.size;
    kyxa::free(slot.memory);
    slot = {nullptr, 0};
    return;
  }
  inUse_ -= slot.size;
  free_ += slot.size;
  if (inUse_ < free_) releaseFreeBlocks();
}

void BlockAllocator::releaseFreeBlocks() {
  for (auto& sizeClass : classes_) {
    if (!sizeClass) continue;
    for (std::uint64_t slotIndex : sizeClass->freeSlots) {
      Slot& slot = sizeClass->slots[slotIndex];
      if (slot.memory) kyxa::free(slot.memory);
      // The slot stays, empty and still listed free: erasing it would shift the indices that live
      // blocks carry in their headers.
      slot = {nullptr, 0};
    }
  }
  free_ = 0;
}

void BlockAllocator::clear() {
  for (auto& sizeClass : classes_) {
    if (!sizeClass) continue;
    for (Slot& slot : sizeClass->slots) {
      if (slot.memory) kyxa::free(slot.memory);
    }
  }
  classes_.clear();
  inUse_ = free_ = 0;
}

}  // namespace kyxa

#pragma once

#include <cstdint>
#include <cstring>
#include <new>

#include "platform/memory.h"

namespace kyxa {

class GeometricAudioContext;

// Fixed-size slots of one record type, PerBlock to a block, each block followed by
// its slots' alive bytes. Records never move while they live; blocks return to the
// hooks only when the pool dies. Freed slots are reused newest first, else the next
// fresh one. Record has a constructor from the owning context and the members
// `context` and `poolIndex`; blocks are aligned as the record type asks (records
// that hold a transform start on 16 bytes).
template <class Record, std::uint32_t PerBlock>
class ObjectPool {
 public:
  static constexpr std::uint32_t kNone = ~std::uint32_t(0);
  static constexpr std::uint64_t kAlignment = alignof(Record) > 8 ? alignof(Record) : 8;

  ObjectPool() = default;
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;
  ~ObjectPool() { clear(); }

  // The slot of a new record that points back at the context, with its pool index
  // stored; kNone when memory is short (the pool then holds no new record).
  std::uint32_t acquire(GeometricAudioContext* context) {
    std::uint32_t index;
    if (freeCount_) {
      index = freeSlots_[freeCount_ - 1];
    } else {
      index = live_;
      if (index == slotCount() && !openBlock()) return kNone;
    }
    Record* record = slot(index);
    try {
      new (record) Record(context);
    } catch (const std::bad_alloc&) {
      return kNone;
    }
    record->poolIndex = index;
    if (freeCount_ && freeSlots_[freeCount_ - 1] == index) --freeCount_;
    alive(index) = 1;
    ++live_;
    return index;
  }

  // Whether the handle is a live record of this pool that the context made.
  bool recognise(const Record* handle, const GeometricAudioContext* context) const {
    if (!handle || handle->context != context) return false;
    const std::uint32_t index = handle->poolIndex;
    return index < slotCount() && alive(index) && slot(index) == handle;
  }

  // Destroys the live record in the slot and frees the slot for reuse.
  void release(std::uint32_t index) {
    slot(index)->~Record();
    alive(index) = 0;
    freeSlots_[freeCount_++] = index;  // room was made when the block opened
    --live_;
  }

  // Destroys every live record and returns all memory.
  void clear() {
    for (std::uint32_t i = 0; i < slotCount(); ++i)
      if (alive(i)) slot(i)->~Record();
    for (std::uint32_t b = 0; b < blockCount_; ++b) freeAligned(blocks_[b]);
    kyxa::free(blocks_);
    kyxa::free(freeSlots_);
    blocks_ = nullptr;
    freeSlots_ = nullptr;
    blockCount_ = blockCapacity_ = freeCount_ = freeCapacity_ = live_ = 0;
  }

  template <class Visit>
  void forEachLive(Visit&& visit) {
    for (std::uint32_t i = 0; i < slotCount(); ++i)
      if (alive(i)) visit(*slot(i));
  }

  Record* slot(std::uint32_t index) const {
    return reinterpret_cast<Record*>(blocks_[index / PerBlock]) + index % PerBlock;
  }
  bool isLive(std::uint32_t index) const { return index < slotCount() && alive(index); }
  std::uint32_t liveCount() const { return live_; }
  std::uint32_t slotCount() const { return blockCount_ * PerBlock; }

 private:
  unsigned char& alive(std::uint32_t index) const {
    unsigned char* block = blocks_[index / PerBlock];
    return block[PerBlock * sizeof(Record) + index % PerBlock];
  }

  // Grows an array of the hooks to hold at least `needed` elements, doubling from 8.
  template <class T>
  static bool grow(T*& array, std::uint32_t count, std::uint32_t& capacity, std::uint32_t needed) {
    if (needed <= capacity) return true;
    std::uint32_t grown = capacity ? capacity : 8;
    while (grown < needed) grown *= 2;
    T* larger = static_cast<T*>(kyxa::allocate(std::uint64_t(grown) * sizeof(T)));
    if (!larger) return false;
    if (count) std::memcpy(larger, array, count * sizeof(T));
    kyxa::free(array);
    array = larger;
    capacity = grown;
    return true;
  }

  bool openBlock() {
    if (!grow(blocks_, blockCount_, blockCapacity_, blockCount_ + 1)) return false;
    if (!grow(freeSlots_, freeCount_, freeCapacity_, slotCount() + PerBlock)) return false;
    auto* block = static_cast<unsigned char*>(allocateAligned(PerBlock * (sizeof(Record) + 1), kAlignment));
    if (!block) return false;
    std::memset(block + PerBlock * sizeof(Record), 0, PerBlock);
    blocks_[blockCount_++] = block;
    return true;
  }

  unsigned char** blocks_ = nullptr;
  std::uint32_t blockCount_ = 0;
  std::uint32_t blockCapacity_ = 0;
  std::uint32_t* freeSlots_ = nullptr;
  std::uint32_t freeCount_ = 0;
  std::uint32_t freeCapacity_ = 0;
  std::uint32_t live_ = 0;
};

}  // namespace kyxa

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace avatar::behavior {

// A map of small keys to small values in one open-addressed array (linear probing, a
// power-of-two capacity at most half full): one allocation per table instead of one
// per entry, for the name and node tables that a graph fills once. No removal.
template <typename Key, typename Value, typename Hash = std::hash<Key>>
class FlatTable {
 public:
  // Room for that many entries in all, so that adding them rehashes nothing.
  void reserve(std::size_t count) {
    std::size_t capacity = 16;
    while (capacity < 2 * count) capacity *= 2;
    if (capacity > slots_.size()) rehash(capacity);
  }

  // The value under the key, or null.
  Value* find(const Key& key) {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = home(key);; i = (i + 1) & mask()) {
      Slot& slot = slots_[i];
      if (!slot.used) return nullptr;
      if (slot.key == key) return &slot.value;
    }
  }
  const Value* find(const Key& key) const { return const_cast<FlatTable*>(this)->find(key); }
  bool contains(const Key& key) const { return find(key) != nullptr; }

  // The entry under the key, added with the value when missing, and whether it was added.
  std::pair<Value*, bool> tryEmplace(const Key& key, Value value) {
    if (2 * (size_ + 1) > slots_.size()) rehash(slots_.empty() ? 16 : 2 * slots_.size());
    for (std::size_t i = home(key);; i = (i + 1) & mask()) {
      Slot& slot = slots_[i];
      if (!slot.used) {
        slot = {key, std::move(value), true};
        ++size_;
        return {&slot.value, true};
      }
      if (slot.key == key) return {&slot.value, false};
    }
  }

  std::size_t size() const { return size_; }
  void clear() {
    slots_.clear();
    size_ = 0;
  }

 private:
  struct Slot {
    Key key{};
    Value value{};
    bool used = false;
  };

  std::size_t mask() const { return slots_.size() - 1; }
  // Hashes of pointers and small ids differ in their low bits only: a multiplicative
  // mix spreads them before the mask.
  std::size_t home(const Key& key) const {
    const std::uint64_t mixed = static_cast<std::uint64_t>(Hash{}(key)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed >> 32) & mask();
  }

  void rehash(std::size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    size_ = 0;
    for (Slot& slot : old)
      if (slot.used) tryEmplace(slot.key, std::move(slot.value));
  }

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

}  // namespace avatar::behavior

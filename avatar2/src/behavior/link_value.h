#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "behavior/data_type.h"

namespace avatar::behavior {

// One value slot of a graph instance, caching a node output during a pass. A value of
// up to 32 bytes lies in the slot; a larger one in a heap block the slot points to.
class LinkValue {
 public:
  static constexpr std::size_t kInlineSize = 32;

  LinkValue() { std::memset(storage_, 0xAB, sizeof storage_); }
  LinkValue(const LinkValue&) = delete;
  LinkValue& operator=(const LinkValue&) = delete;
  ~LinkValue() { reset(); }

  const DataType* type() const { return type_; }
  bool hasValue() const { return type_ != nullptr; }
  const void* value() const { return const_cast<LinkValue*>(this)->value(); }
  void* value() {
    if (type_ == nullptr) return nullptr;
    return onHeap_ ? heap().value : storage_;
  }
  // The raw bytes of the slot (for tests of the reset pattern).
  const std::byte* storage() const { return storage_; }

  // Stores a value of type T (the registered type of T), replacing a value of another type.
  template <typename T>
  void assign(const T& value, const DataType* type) {
    if (type_ == type) {
      *static_cast<T*>(this->value()) = value;
      return;
    }
    reset();
    void* target = storage_;
    onHeap_ = sizeof(T) > kInlineSize || alignof(T) > 16;
    if (onHeap_) {
      const std::uintptr_t alignment = alignof(T) > 8 ? alignof(T) : 8;
      void* block = ::operator new(sizeof(T) + alignment);
      void* aligned = reinterpret_cast<void*>((reinterpret_cast<std::uintptr_t>(block) + alignment - 1) &
                                              ~(alignment - 1));
      heap() = {block, aligned};
      target = aligned;
    }
    new (target) T(value);
    type_ = type;
    destroy_ = [](void* held) { static_cast<T*>(held)->~T(); };
  }

  // Destroys the value, frees its block and fills the slot with 0xAB.
  void reset();
  // Writes the value into a destination of the requested type through the value's
  // registered conversion; false without a requested type or a conversion.
  bool convertInto(const DataType* requested, void* destination) const;

 private:
  struct HeapBlock {
    void* block;
    void* value;
  };
  HeapBlock& heap() { return *reinterpret_cast<HeapBlock*>(storage_); }

  alignas(16) std::byte storage_[kInlineSize];
  const DataType* type_ = nullptr;
  void (*destroy_)(void*) = nullptr;
  bool onHeap_ = false;
};

// Reading a held graph value into a variable of another owner.
struct Data {
  // Copies a value of T's type into the destination (a shared pose or graph gains an
  // owner) or converts a held value whose type converts to T's; false for an empty slot,
  // a type without values, a T that is not registered or a type without the conversion.
  template <typename T>
  static bool copyConvertedTo(const LinkValue& held, T* destination) {
    const DataType* type = dataTypeOf<T>;
    if (type == nullptr || !held.hasValue() || held.type()->size == 0) return false;
    if (held.type() == type) {
      *destination = *static_cast<const T*>(held.value());
      return true;
    }
    if (!held.type()->canConvertTo(type)) return false;
    held.type()->convertTo(held.value(), destination, type);
    return true;
  }
};

}  // namespace avatar::behavior

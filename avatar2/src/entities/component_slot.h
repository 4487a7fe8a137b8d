#pragma once

#include <cstddef>
#include <typeindex>

namespace entities {

// A small dense number for a component type, the same for that type wherever in the
// process it is asked: an entity finds its components by it. Numbers are handed out in
// first-asked order and never taken back.
std::size_t componentSlotOf(std::type_index type);

// The same, looked up once per type.
template <class T>
std::size_t componentSlot() {
  static const std::size_t slot = componentSlotOf(typeid(T));
  return slot;
}

}  // namespace entities

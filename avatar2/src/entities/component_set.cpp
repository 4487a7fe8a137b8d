/*
 * Keeps two views of an entity's components in step: the map owns them, and the slot table holds
 * plain pointers to the same objects.
 */
#include "entities/component_set.h"

namespace entities {

ComponentSet::~ComponentSet() {
  while (!byType_.empty()) {
    const std::type_index type = byType_.begin()->first;
    erase(type);
  }
}

Component& ComponentSet::insert(std::type_index type, std::unique_ptr<Component> component) {
  auto [entry, inserted] = byType_.try_emplace(type, std::move(component));
  if (inserted) {
    const std::size_t slot = componentSlotOf(type);
    if (slot >= bySlot_.size()) bySlot_.resize(slot + 1, nullptr);
    bySlot_[slot] = entry->second.get();
  }
  return *entry->second;
}

bool ComponentSet::erase(std::type_index type) {
  // The extracted node keeps the component alive until return, so its table entry is already null
  // when its destructor runs.
  auto node = byType_.extract(type);
  if (node.empty()) return false;
  bySlot_[componentSlotOf(type)] = nullptr;
  return true;
}

}  // namespace entities

#pragma once

#include <cstddef>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "entities/component.h"
#include "entities/component_slot.h"

namespace entities {

// The components an entity owns, at most one of each type: kept in a map by type
// (whose order delivery and destruction follow) and found through a table indexed by
// the type's component slot, so that a lookup hashes nothing.
class ComponentSet {
 public:
  ComponentSet() = default;
  // Destroys the components one at a time in the map's order; while one is destroyed
  // the others can still be found.
  ~ComponentSet();
  ComponentSet(const ComponentSet&) = delete;
  ComponentSet& operator=(const ComponentSet&) = delete;

  Component* find(std::size_t slot) const { return slot < bySlot_.size() ? bySlot_[slot] : nullptr; }
  Component* find(std::type_index type) const { return find(componentSlotOf(type)); }
  // Takes the component over unless one of its type is there already; answers the one held.
  Component& insert(std::type_index type, std::unique_ptr<Component> component);
  // Destroys the component of the type, after it has left the set; false when there is none.
  bool erase(std::type_index type);

  std::size_t size() const { return byType_.size(); }
  // Notes the slot table every lookup reads, for a walk over the entities to load ahead.
  template <class Notes>
  void noteFor(Notes& notes) const {
    notes.note(bySlot_.data(), bySlot_.size() * sizeof(Component*));
  }
  // The components in the map's order.
  template <class F>
  void forEach(F&& visit) const {
    for (const auto& [type, component] : byType_) visit(*component);
  }

 private:
  std::unordered_map<std::type_index, std::unique_ptr<Component>> byType_;
  std::vector<Component*> bySlot_;
};

}  // namespace entities

#pragma once

#include <unordered_set>

#include "core/signal.h"

namespace tacx::interaction {

// The live interactables of one kind. Interactors learn of them only through it.
template <class TInteractable>
class InteractableRegistry {
 public:
  static InteractableRegistry& instance() {
    static InteractableRegistry registry;
    return registry;
  }

  core::Signal<TInteractable&> added;
  core::Signal<TInteractable&> removed;

  void registerInteractable(TInteractable& interactable) {
    all_.insert(&interactable);
    added.raise(interactable);
  }
  void unregisterInteractable(TInteractable& interactable) {
    all_.erase(&interactable);
    removed.raise(interactable);
  }
  const std::unordered_set<TInteractable*>& all() const { return all_; }

 private:
  InteractableRegistry() = default;
  std::unordered_set<TInteractable*> all_;
};

}  // namespace tacx::interaction

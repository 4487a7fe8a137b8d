#pragma once

#include <unordered_set>

#include "core/signal.h"
#include "platform/no_destructor.h"

namespace tacx::interaction {

// The live interactables of one kind. Interactors learn of them only through it.
// Never destroyed, like the objects that subscribe to it.
template <class TInteractable>
class InteractableRegistry {
 public:
  static InteractableRegistry& instance() {
    static platform::NoDestructor<InteractableRegistry> registry;
    return *registry;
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
  friend class platform::NoDestructor<InteractableRegistry>;
  InteractableRegistry() = default;
  std::unordered_set<TInteractable*> all_;
};

}  // namespace tacx::interaction

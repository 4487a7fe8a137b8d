#pragma once

#include <memory>

#include "interaction/interactable_registry.h"

namespace tacx::interaction {

// Builds an interactable under shared ownership and registers it; the last owner
// unregisters it (raising removed) before destroying it.
template <class TInteractable, class... Args>
std::shared_ptr<TInteractable> makeRegisteredInteractable(Args&&... args) {
  auto& registry = InteractableRegistry<TInteractable>::instance();
  std::shared_ptr<TInteractable> interactable(new TInteractable(std::forward<Args>(args)...),
                                              [&registry](TInteractable* i) {
                                                registry.unregisterInteractable(*i);
                                                delete i;
                                              });
  registry.registerInteractable(*interactable);
  return interactable;
}

}  // namespace tacx::interaction

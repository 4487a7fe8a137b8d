#include "capi/library_state.h"

#include "core/time_provider.h"

#include "interaction/interactable_registry.h"
#include "interaction/poke_interactable.h"
#include "interaction/poke_interactor.h"
#include "interaction/ray_interactable.h"
#include "interaction/ray_interactor.h"

namespace tacx::capi {

LibraryState::LibraryState() {
  // Built first, so destroyed after every registry that still holds objects that
  // use them.
  core::TimeProvider::defaultProvider();
  interaction::InteractableRegistry<interaction::PokeInteractable>::instance();
  interaction::InteractableRegistry<interaction::RayInteractable>::instance();
}

LibraryState::~LibraryState() {
  pokeButtonVisuals.clear();
  handPokeLimiterVisuals.clear();
  interactables.clear();
  interactors.clear();
}

std::int32_t registerInteractable(std::shared_ptr<interaction::IInteractable> interactable) {
  const interaction::IInteractable* key = interactable.get();
  std::int32_t handle = state().interactables.add(std::move(interactable));
  state().interactableHandles.add(key, handle);
  return handle;
}

LibraryState& state() {
  static LibraryState libraryState;
  return libraryState;
}

namespace {
[[maybe_unused]] const bool builtAtLoad = (state(), true);
}  // namespace

}  // namespace tacx::capi

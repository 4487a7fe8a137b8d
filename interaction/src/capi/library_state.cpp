/*
 * Owns the single set of registries behind the exported calls and registers interactables under
 * both handle and address.
 */
#include "capi/library_state.h"

#include "platform/no_destructor.h"

namespace tacx::capi {

std::int32_t registerInteractable(std::shared_ptr<interaction::IInteractable> interactable) {
  // Taken before the move below, which leaves the shared pointer empty.
  const interaction::IInteractable* key = interactable.get();
  std::int32_t handle = state().interactables.add(std::move(interactable));
  state().interactableHandles.add(key, handle);
  return handle;
}

LibraryState& state() {
  static platform::NoDestructor<LibraryState> libraryState;
  return *libraryState;
}

namespace {
[[maybe_unused]] const bool builtAtLoad = (state(), true);
}  // namespace

}  // namespace tacx::capi

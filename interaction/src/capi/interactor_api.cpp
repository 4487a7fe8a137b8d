/*
 * Lets the host create poke interactors, drive them and read their state by handle. After creation
 * the host sets a point transform and a selector, calls update, and then reads the state and the
 * current interactable. Updating, reading and destroying work on any registered interactor, while
 * the two setters for transform and selector need an object of a matching kind.
 */
#include "capi/external_payload.h"
#include "capi/guarded.h"
#include "capi/library_state.h"
#include "interaction/poke_interactor.h"

using tacx::capi::guarded;
using tacx::capi::kFailed;
using tacx::capi::kOk;
using tacx::capi::state;
using tacx::interaction::PokeInteractor;

extern "C" {

int32_t tacx_PokeInteractor_Create(void) {
  return guarded([] {
    // The interactor starts with null for its first four arguments; a selector can be given later
    // through tacx_Interactor_SetSelector.
    auto interactor = std::make_shared<PokeInteractor>(nullptr, nullptr, nullptr, nullptr,
                                                       tacx::core::TimeProvider::defaultProvider());
    return state().interactors.add(std::move(interactor));
  });
}

int32_t tacx_PokeInteractor_SetPointTransform(int32_t handle, tacx_Pose pose) {
  KYX::Pose mirrored = tacx::capi::fromHost(pose);
  // The result is null for an unknown handle and also for an interactor of another kind, so both
  // answer kFailed.
  auto interactor = state().interactors.findAs<PokeInteractor>(handle);
  if (!interactor) return kFailed;
  interactor->setPointTransform(mirrored);
  return kOk;
}

int32_t tacx_Interactor_Destroy(int32_t handle) {
  return guarded([&] { return state().interactors.remove(handle) ? kOk : kFailed; });
}

int32_t tacx_Interactor_Update(int32_t handle) {
  return guarded([&] {
    auto interactor = state().interactors.find(handle);
    if (!interactor) return kFailed;
    interactor->update();
    return kOk;
  });
}

int32_t tacx_Interactor_SetSelector(int32_t handle, int32_t selector) {
  return guarded([&] {
    auto interactor = state().interactors.findAs<tacx::select::IHasSelector>(handle);
    if (!interactor) return kFailed;
    // An unregistered selector handle is not a failure: the lookup gives null, null is passed on
    // and the call answers kOk.
    interactor->setSelector(state().selectors.find(selector));
    return kOk;
  });
}

int32_t tacx_Interactor_GetState(int32_t handle, int32_t* result) {
  auto interactor = state().interactors.find(handle);
  if (!interactor || !result) return kFailed;
  *result = static_cast<int32_t>(interactor->state());
  return kOk;
}

int32_t tacx_Interactor_GetInteractable(int32_t handle) {
  auto interactor = state().interactors.find(handle);
  if (!interactor || !interactor->interactable()) return kFailed;
  // Turns the object back into the handle that registration returned. An interactable without an
  // entry, such as one whose handle was already destroyed, answers -1.
  return state().interactableHandles.handleOf(interactor->interactable());
}

int32_t tacx_Interactor_GetPayload(int32_t handle, uint64_t* value) {
  return tacx::capi::getExternalPayload(state().interactors.find(handle).get(), value);
}

int32_t tacx_Interactor_SetPayload(int32_t handle, uint64_t value) {
  return guarded([&] { return tacx::capi::setExternalPayload(state().interactors.find(handle).get(), value); });
}

}  // extern "C"

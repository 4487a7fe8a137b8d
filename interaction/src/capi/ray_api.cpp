/*
 * Exposes ray interactors, ray interactables and selectors to a C host as integer handles. Create
 * calls put a shared object in a registry of the library state and return its handle, and later
 * calls look the object up again by handle and expected type. A surface must be registered before
 * an interactable can be built on it. Poses and points are mirrored as they cross, and a failed
 * lookup or null output pointer gives kFailed.
 */
#include "capi/guarded.h"
#include "capi/library_state.h"
#include "interaction/make_interactable.h"
#include "interaction/ray_interactable.h"
#include "interaction/ray_interactor.h"

using tacx::capi::guarded;
using tacx::capi::kFailed;
using tacx::capi::kOk;
using tacx::capi::state;
using tacx::interaction::RayInteractable;
using tacx::interaction::RayInteractor;

namespace {

// Runs f on the selector of a registered handle.
template <class F>
int32_t withSelector(int32_t handle, F f) {
  // The lookup and f both run inside guarded, so whatever select or unselect sets off is covered
  // too. An unknown handle returns before f is called.
  return guarded([&] {
    auto selector = state().selectors.find(handle);
    if (!selector) return kFailed;
    f(*selector);
    return kOk;
  });
}

}  // namespace

extern "C" {

int32_t tacx_RayInteractor_Create(void) {
  return guarded([] { return state().interactors.add(std::make_shared<RayInteractor>()); });
}

int32_t tacx_RayInteractor_SetMaxRayLength(int32_t handle, float length) {
  auto interactor = state().interactors.findAs<RayInteractor>(handle);
  if (!interactor) return kFailed;
  interactor->setMaxRayLength(length);
  return kOk;
}

int32_t tacx_RayInteractor_SetPose(int32_t handle, tacx_Pose pose) {
  KYX::Pose mirrored = tacx::capi::fromHost(pose);
  auto interactor = state().interactors.findAs<RayInteractor>(handle);
  if (!interactor) return kFailed;
  interactor->setPose(mirrored);
  return kOk;
}

// On failure the output is left unwritten. A library origin of (1, 2, 3) reaches the host as (1,
// 2, -3).
int32_t tacx_RayInteractor_GetOrigin(int32_t handle, tacx_Vector3* origin) {
  auto interactor = state().interactors.findAs<RayInteractor>(handle);
  if (!interactor || !origin) return kFailed;
  *origin = tacx::capi::toHost(interactor->getOrigin());
  return kOk;
}

int32_t tacx_RayInteractor_GetEnd(int32_t handle, tacx_Vector3* end) {
  auto interactor = state().interactors.findAs<RayInteractor>(handle);
  if (!interactor || !end) return kFailed;
  *end = tacx::capi::toHost(interactor->getEnd());
  return kOk;
}

// Only the pointableSurfaces registry is searched, so the handle must come from a plane or box
// create call, not from tacx_ClippedPlaneSurface_Create, which registers elsewhere.
int32_t tacx_RayInteractable_Create(int32_t pointableSurface) {
  return guarded([&] {
    auto surface = state().pointableSurfaces.find(pointableSurface);
    if (!surface) return kFailed;
    auto interactable = tacx::interaction::makeRegisteredInteractable<RayInteractable>(
        std::move(surface), nullptr, nullptr, nullptr, nullptr);
    return tacx::capi::registerInteractable(std::move(interactable));
  });
}

// Both handles are resolved before anything changes, so a bad surface handle leaves the
// interactable on its current surface.
int32_t tacx_RayInteractable_SetSurface(int32_t handle, int32_t pointableSurface) {
  auto interactable = state().interactables.findAs<RayInteractable>(handle);
  if (!interactable) return kFailed;
  auto surface = state().pointableSurfaces.find(pointableSurface);
  if (!surface) return kFailed;
  interactable->setSurface(std::move(surface));
  return kOk;
}

int32_t tacx_Selector_Create(void) {
  return guarded([] { return state().selectors.add(std::make_shared<tacx::select::Selector>()); });
}

int32_t tacx_Selector_Destroy(int32_t handle) { return state().selectors.remove(handle) ? kOk : kFailed; }

int32_t tacx_Selector_Select(int32_t handle) {
  return withSelector(handle, [](tacx::select::Selector& s) { s.select(); });
}

int32_t tacx_Selector_Unselect(int32_t handle) {
  return withSelector(handle, [](tacx::select::Selector& s) { s.unselect(); });
}

}  // extern "C"

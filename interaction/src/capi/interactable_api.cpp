/*
 * Creates poke interactables on a surface patch and lets the host query, tag and destroy
 * interactables by handle. The host can fetch the default config, change some fields and pass the
 * record to creation. Both directions copy the same set of fields, so a new setting has to be
 * added to each. An interactable is listed twice, in the handle registry and in a map from object
 * to handle, and destruction must clear both.
 */
#include "capi/external_payload.h"
#include "capi/guarded.h"
#include "capi/library_state.h"
#include "interaction/make_interactable.h"
#include "interaction/poke_interactable.h"
#include "interaction/poke_interactor.h"

using tacx::capi::guarded;
using tacx::capi::kFailed;
using tacx::capi::kOk;
using tacx::capi::state;
using tacx::interaction::PokeInteractable;

namespace {

// A null record gives the default config. Otherwise the record replaces the defaults, so a
// threshold left at 0 is used as 0 and does not fall back to the default.
PokeInteractable::Config configFrom(const tacx_PokeInteractable_Config* record) {
  PokeInteractable::Config config;
  if (!record) return config;
  config.enterHoverNormal = record->enterHoverNormal;
  config.enterHoverTangent = record->enterHoverTangent;
  config.exitHoverNormal = record->exitHoverNormal;
  config.exitHoverTangent = record->exitHoverTangent;
  config.cancelSelectNormal = record->cancelSelectNormal;
  config.cancelSelectTangent = record->cancelSelectTangent;
  // Only the exact value 1 switches a feature on; 0, 2 and -1 all leave it off.
  config.positionPinning.enabled = record->positionPinningEnabled == 1;
  config.positionPinning.maxPinDistance = record->maxPinDistance;
  config.dragThresholds.enabled = record->dragThresholdsEnabled == 1;
  config.dragThresholds.normal = record->dragNormal;
  config.dragThresholds.tangent = record->dragTangent;
  // The record carries just a duration, so the timer is built anew around it with the default time
  // provider.
  config.dragThresholds.easeTimer =
      tacx::core::CurveTimer(record->dragEaseDuration, tacx::core::TimeProvider::defaultProvider());
  config.minThresholds.enabled = record->minThresholdsEnabled == 1;
  config.minThresholds.minNormal = record->minNormal;
  return config;
}

}  // namespace

extern "C" {

int32_t tacx_PokeInteractable_CreateWithConfig(int32_t surfacePatch, const tacx_PokeInteractable_Config* record) {
  return guarded([&] {
    auto patch = state().surfacePatches.find(surfacePatch);
    if (!patch) return kFailed;
    // The empty shared pointer means that no pointer event target is supplied.
    auto interactable = tacx::interaction::makeRegisteredInteractable<PokeInteractable>(
        configFrom(record), std::move(patch), std::shared_ptr<tacx::interaction::IPointerEventTarget>());
    return tacx::capi::registerInteractable(std::move(interactable));
  });
}

int32_t tacx_PokeInteractable_Create(int32_t surfacePatch) {
  return tacx_PokeInteractable_CreateWithConfig(surfacePatch, nullptr);
}

int32_t tacx_PokeInteractable_GetDefaultConfig(tacx_PokeInteractable_Config* record) {
  if (!record) return kFailed;
  // These are the same defaults that configFrom returns for a null record, so handing the filled
  // record back unchanged carries the same values as passing null.
  PokeInteractable::Config defaults;
  *record = {};
  record->enterHoverNormal = defaults.enterHoverNormal;
  record->enterHoverTangent = defaults.enterHoverTangent;
  record->exitHoverNormal = defaults.exitHoverNormal;
  record->exitHoverTangent = defaults.exitHoverTangent;
  record->cancelSelectNormal = defaults.cancelSelectNormal;
  record->cancelSelectTangent = defaults.cancelSelectTangent;
  // Flags are written as 1 or 0 because configFrom accepts only 1 as on.
  record->positionPinningEnabled = defaults.positionPinning.enabled ? 1 : 0;
  record->maxPinDistance = defaults.positionPinning.maxPinDistance;
  record->dragThresholdsEnabled = defaults.dragThresholds.enabled ? 1 : 0;
  record->dragNormal = defaults.dragThresholds.normal;
  record->dragTangent = defaults.dragThresholds.tangent;
  record->dragEaseDuration = defaults.dragThresholds.easeTimer.duration();
  record->minThresholdsEnabled = defaults.minThresholds.enabled ? 1 : 0;
  record->minNormal = defaults.minThresholds.minNormal;
  return kOk;
}

int32_t tacx_PokeInteractable_SetSurface(int32_t handle, int32_t surfacePatch) {
  auto interactable = state().interactables.findAs<PokeInteractable>(handle);
  if (!interactable) return kFailed;
  // The patch is resolved before the interactable is touched, so an unknown patch handle leaves
  // the current surface in place.
  auto patch = state().surfacePatches.find(surfacePatch);
  if (!patch) return kFailed;
  interactable->setSurfacePatch(std::move(patch));
  return kOk;
}

int32_t tacx_Interactable_GetState(int32_t handle, int32_t* result) {
  auto interactable = state().interactables.find(handle);
  if (!interactable || !result) return kFailed;
  *result = static_cast<int32_t>(interactable->state());
  return kOk;
}

int32_t tacx_Interactable_GetPayload(int32_t handle, uint64_t* value) {
  // An unknown handle yields a null pointer, which the helper answers with a failure. The
  // temporary shared pointer keeps the object alive until the helper returns.
  return tacx::capi::getExternalPayload(state().interactables.find(handle).get(), value);
}

int32_t tacx_Interactable_SetPayload(int32_t handle, uint64_t value) {
  // A value of 0 is refused just like an unknown handle. The guard covers the allocation of the
  // payload object.
  return guarded([&] { return tacx::capi::setExternalPayload(state().interactables.find(handle).get(), value); });
}

int32_t tacx_Interactable_Destroy(int32_t handle) {
  return guarded([&] {
    // The map is keyed by the object's address, so its entry is removed while the object is still
    // registered. Left behind, it could give a later object at the same address the old handle. A
    // second destroy finds nothing here and answers kFailed below.
    if (auto interactable = state().interactables.find(handle)) {
      state().interactableHandles.remove(interactable.get());
    }
    return state().interactables.remove(handle) ? kOk : kFailed;
  });
}

}  // extern "C"

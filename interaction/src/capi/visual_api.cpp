/*
 * Gives a C host handles to two poke visuals: one for a button, whose extent and pose the host
 * reads back, and one that ties a hand source, a poke interactor and a synthetic hand together.
 * Both are built from objects registered earlier, so those must be created first. Each kind has a
 * registry of its own.
 */
#include "capi/guarded.h"
#include "capi/library_state.h"
#include "data_source/synthetic_hand.h"
#include "interaction/poke_interactable.h"
#include "interaction/poke_interactor.h"

using tacx::capi::fromHost;
using tacx::capi::guarded;
using tacx::capi::kFailed;
using tacx::capi::kOk;
using tacx::capi::state;
using tacx::interaction::HandPokeLimiterVisual;
using tacx::interaction::PokeButtonVisual;

extern "C" {

int32_t tacx_PokeButtonVisual_Create(int32_t interactable, const tacx_Pose* basePose, float maxExtent) {
  return guarded([&] {
    auto poke = state().interactables.findAs<tacx::interaction::PokeInteractable>(interactable);
    // The handle must name a PokeInteractable. A maxExtent of 0 is accepted, a negative one is
    // refused.
    if (!poke || !basePose || maxExtent < 0) return kFailed;
    return state().pokeButtonVisuals.add(std::make_shared<PokeButtonVisual>(poke, fromHost(*basePose), maxExtent));
  });
}

int32_t tacx_PokeButtonVisual_Destroy(int32_t handle) {
  return guarded([&] { return state().pokeButtonVisuals.remove(handle) ? kOk : kFailed; });
}

int32_t tacx_PokeButtonVisual_UpdateBasePose(int32_t handle, const tacx_Pose* basePose, float maxExtent) {
  auto visual = state().pokeButtonVisuals.find(handle);
  if (!visual || !basePose) return kFailed;
  visual->updateBasePose(fromHost(*basePose), maxExtent);
  return kOk;
}

// The extent is a plain scalar and crosses without conversion, unlike the pose below.
int32_t tacx_PokeButtonVisual_GetCurrentExtent(int32_t handle, float* extent) {
  auto visual = state().pokeButtonVisuals.find(handle);
  if (!visual || !extent) return kFailed;
  *extent = visual->currentExtent();
  return kOk;
}

// The pose is mirrored back into the host's frame; on failure the host's struct is not written.
int32_t tacx_PokeButtonVisual_GetCurrentPose(int32_t handle, tacx_Pose* pose) {
  auto visual = state().pokeButtonVisuals.find(handle);
  if (!visual || !pose) return kFailed;
  *pose = tacx::capi::toHost(visual->currentPose());
  return kOk;
}

int32_t tacx_HandPokeLimiterVisual_Create(int32_t handDataSource, int32_t pokeInteractor, int32_t syntheticHand) {
  return guarded([&] {
    auto source = state().dataSources.find(handDataSource);
    auto interactor = state().interactors.findAs<tacx::interaction::PokeInteractor>(pokeInteractor);
    // The synthetic hand lives in the same registry as other data sources, so the typed lookup is
    // what tells it apart.
    auto hand = state().dataSources.findAs<tacx::data_source::SyntheticHand>(syntheticHand);
    if (!interactor || !hand) return kFailed;
    return state().handPokeLimiterVisuals.add(
        std::make_shared<HandPokeLimiterVisual>(source, std::move(interactor), hand));
  });
}

int32_t tacx_HandPokeLimiterVisual_Destroy(int32_t handle) {
  return guarded([&] { return state().handPokeLimiterVisuals.remove(handle) ? kOk : kFailed; });
}

// Nothing here updates the visual by itself; the host has to call this whenever it wants the
// limiter to advance.
int32_t tacx_HandPokeLimiterVisual_Update(int32_t handle) {
  return guarded([&] {
    auto visual = state().handPokeLimiterVisuals.find(handle);
    if (!visual) return kFailed;
    visual->update();
    return kOk;
  });
}

}  // extern "C"

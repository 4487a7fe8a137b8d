#pragma once

#include <cstdint>
#include <unordered_map>

#include "capi/handle_registry.h"
#include "data_source/data_source.h"
#include "detection/direction_quantizer.h"
#include "interaction/grab/finger_palm_grab_api.h"
#include "interaction/grab/finger_pinch_grab_api.h"
#include "interaction/hand_poke_limiter_visual.h"
#include "interaction/interactor_interface.h"
#include "interaction/poke_button_visual.h"
#include "interaction/proximity_field/box_proximity_field.h"
#include "interaction/surface/surface.h"
#include "select/selector.h"

namespace tacx::capi {

// Interactable object (its IInteractable base) to its handle.
class InteractableHandleMap {
 public:
  void add(const interaction::IInteractable* interactable, std::int32_t handle) { map_[interactable] = handle; }
  void remove(const interaction::IInteractable* interactable) { map_.erase(interactable); }
  // -1 for an interactable without a handle.
  std::int32_t handleOf(const interaction::IInteractable* interactable) const {
    auto found = map_.find(interactable);
    return found == map_.end() ? -1 : found->second;
  }

 private:
  std::unordered_map<const interaction::IInteractable*, std::int32_t> map_;
};

// Every registry of the exported API, built at load and never destroyed: objects a
// host has not destroyed stay whole until the process ends, whichever way it ends.
struct LibraryState {
  HandleRegistry<data_source::IHandDataSource> dataSources;
  HandleRegistry<interaction::surface::ISurface> pointableSurfaces;
  HandleRegistry<interaction::surface::ISurfacePatch> surfacePatches;
  HandleRegistry<interaction::proximity_field::IProximityField> proximityFields;
  HandleRegistry<select::Selector> selectors;
  HandleRegistry<interaction::grab::FingerPalmGrabAPI> palmGrabs;
  HandleRegistry<interaction::grab::FingerPinchGrabAPI> pinchGrabs;
  HandleRegistry<detection::DirectionQuantizer> quantizers;
  HandleRegistry<detection::Recognizer> recognizers;
  InteractableHandleMap interactableHandles;
  HandleRegistry<interaction::IInteractable> interactables;
  HandleRegistry<interaction::IInteractor> interactors;
  HandleRegistry<interaction::HandPokeLimiterVisual> handPokeLimiterVisuals;
  HandleRegistry<interaction::PokeButtonVisual> pokeButtonVisuals;
};

LibraryState& state();

// Registers an interactable together with its reverse entry; answers the handle.
std::int32_t registerInteractable(std::shared_ptr<interaction::IInteractable> interactable);

}  // namespace tacx::capi

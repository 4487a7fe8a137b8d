#pragma once

#include <memory>
#include <type_traits>

#include "animation/layers/layer_stack.h"
#include "animation/layers/external_ref.h"
#include "animation/layers/layer_registry.h"
#include "core/system_state.h"
#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "animation/service/api_lookups.h"

// The layers the host makes and holds by handle.
namespace animation::api {

// The layer stack of a live entity's update component; null without one.
LayerStack* layerMixerOf(kyxAvatar2EntityId entity);

// Adds the layer to the stack, registers a reference of its kind and answers its handle.
template <class Layer>
kyxAvatar2AnimationLayerHandle attachToMixer(LayerStack& stack, const std::shared_ptr<Layer>& layer) {
  stack.addLayer(layer);
  return getAnimationLayerRegistry().addLayer(
      std::make_shared<animation_internal::ExternalRef<Layer>>(*avatarSystem::getContext(), layer));
}

// The layer of a registered handle of that kind; null for an unknown handle, another kind
// or an empty reference. MixerLayer finds layers of every kind.
template <class Layer>
Layer* findHostLayer(kyxAvatar2AnimationLayerHandle handle) {
  auto* reference =
      dynamic_cast<animation_internal::ExternalRef<Layer>*>(getAnimationLayerRegistry().findLayer(handle));
  if (reference == nullptr) return nullptr;
  if constexpr (std::is_same_v<Layer, MixerLayer>) return reference->mixerLayer.get();
  else return reference->layer.get();
}

}  // namespace animation::api

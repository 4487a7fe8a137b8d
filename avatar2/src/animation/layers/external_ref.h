#pragma once

#include <memory>

#include "animation/layers/mixer_layer.h"
#include "animation/layers/external_ref_base.h"

namespace animation_internal {

template <class Layer>
class ExternalRef;

// What every host layer reference holds: its layer as a mixer layer.
template <>
class ExternalRef<animation::MixerLayer> : public ExternalRefBase {
 public:
  ExternalRef(const avatar::context::BaseContext& context, std::shared_ptr<animation::MixerLayer> layer)
      : ExternalRefBase(context), mixerLayer(std::move(layer)) {}

  std::shared_ptr<animation::MixerLayer> mixerLayer;
};

// A host reference to a layer of one kind, which the kind's operations look up.
template <class Layer>
class ExternalRef final : public ExternalRef<animation::MixerLayer> {
 public:
  ExternalRef(const avatar::context::BaseContext& context, const std::shared_ptr<Layer>& held)
      : ExternalRef<animation::MixerLayer>(context, held), layer(held) {}

  std::shared_ptr<Layer> layer;
};

}  // namespace animation_internal

#pragma once

#include <cstdint>
#include <memory>

#include "animation/layers/clip_layer.h"
#include "animation/state_machine/anim_state_layer.h"
#include "animation/state_machine/anim_tree_context.h"

namespace animation_internal {

// A state-machine layer the host made, over a parameter context of its own.
class ClientStateLayer final : public animation::AnimStateLayer {
 public:
  ClientStateLayer(std::int32_t order, std::int32_t blendMode,
                   std::shared_ptr<const animation::AnimStateMachineDef> definition,
                   std::shared_ptr<animation::AnimTreeContext> context)
      : AnimStateLayer(order, blendMode, std::move(definition), context), context_(std::move(context)) {}

  animation::AnimTreeContext& context() { return *context_; }

 private:
  std::shared_ptr<animation::AnimTreeContext> context_;
};

// A clip layer the host made; clips it names are looked up in the resolver of the layer
// stack as it was at creation.
class ClientClipLayer final : public animation::ClipLayer {
 public:
  ClientClipLayer(std::int32_t order, std::shared_ptr<animation::IAssetResolver> resolver)
      : ClipLayer(order), resolver_(std::move(resolver)) {}

  const std::shared_ptr<animation::IAssetResolver>& resolver() const { return resolver_; }

 private:
  std::shared_ptr<animation::IAssetResolver> resolver_;
};

}  // namespace animation_internal

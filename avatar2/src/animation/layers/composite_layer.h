/*
 * Passes stepping, evaluation and asset resolution on to a list of child layers, so that a group
 * of layers can stand in a stack as a single layer.
 */
#pragma once

#include "animation/layers/layer_list.h"
#include "animation/layers/mixer_layer.h"

namespace animation {

// A layer made of a list of child layers.
class CompositeLayer : public MixerLayer {
 public:
  CompositeLayer(std::int32_t order, std::int32_t blendMode) : MixerLayer(order, blendMode) {}

  void addChildLayer(std::shared_ptr<MixerLayer> layer) { children.addLayer(std::move(layer)); }
  MixerLayer* removeChildLayer(MixerLayer* layer) { return children.removeLayer(layer); }

  LayerList children;

 protected:
  void doStep(float dt) override { children.step(dt); }
  void doEvaluation(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool) override {
    // The children get this layer's own mask, input pose and pool, and their result goes straight
    // into its output.
    children.evaluate(mask, out, in, pool);
  }
  void doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) override {
    children.setAssetResolver(resolver);
  }
};

}  // namespace animation

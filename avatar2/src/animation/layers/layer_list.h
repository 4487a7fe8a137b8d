#pragma once

#include <memory>
#include <vector>

#include "animation/layers/mixer_layer.h"

namespace animation {

// Shared child layers sorted by order (equal orders in insertion order), blended by
// order and weight into one pose.
class LayerList {
 public:
  LayerList() = default;
  ~LayerList();
  LayerList(const LayerList&) = delete;
  LayerList& operator=(const LayerList&) = delete;

  // Moves the layer here from any list that holds it; resolves its assets when this
  // list has a resolver.
  void addLayer(std::shared_ptr<MixerLayer> layer);
  // Only a layer of this list is removed; answers the pointer given.
  MixerLayer* removeLayer(MixerLayer* layer);
  void step(float dt);
  void setAssetResolver(const std::shared_ptr<IAssetResolver>& resolver);
  void evaluate(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool);

  const std::vector<std::shared_ptr<MixerLayer>>& layers() const { return layers_; }
  const std::shared_ptr<IAssetResolver>& resolver() const { return resolver_; }

 private:
  std::vector<std::shared_ptr<MixerLayer>> layers_;
  std::shared_ptr<IAssetResolver> resolver_;
};

}  // namespace animation

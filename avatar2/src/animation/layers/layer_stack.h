#pragma once

#include <memory>

#include "animation/pose.h"
#include "animation/pose_pool.h"
#include "animation/layers/layer_list.h"
#include "core/events/event_declaration.h"

namespace animation {

class Hierarchy;
class IAssetResolver;
class LayerStack;

namespace events {
// Payload of "OnLayerAdded" and "OnLayerRemoved".
struct LayerInfo {
  std::shared_ptr<MixerLayer> layer;
  LayerStack* stack = nullptr;
};
}  // namespace events

// An entity's root list of layers, evaluated each frame into one output pose.
class LayerStack {
 public:
  explicit LayerStack(std::shared_ptr<IAssetResolver> resolver);
  ~LayerStack();
  LayerStack(const LayerStack&) = delete;
  LayerStack& operator=(const LayerStack&) = delete;

  // Re-reads the hierarchy and renews the output pose (when there is a hierarchy) and the pool.
  void rebuild();
  // rebuild, then every layer looks its assets up again.
  void refresh();
  std::shared_ptr<IAssetResolver> getAssetResolver() const { return resolver_; }
  void step(float frameTime) { layers_.step(frameTime); }
  void evaluate(const PoseMask* mask);
  // The same, its temporary poses taken from the scratch pool (of the stack's hierarchy).
  void evaluate(const PoseMask* mask, PosePool& scratch);
  // Sends "OnLayerAdded" after adding.
  void addLayer(const std::shared_ptr<MixerLayer>& layer);
  // Sends "OnLayerRemoved" before removing.
  void removeLayer(const std::shared_ptr<MixerLayer>& layer);

  // Notes the stack itself and its output pose's lists.
  void noteFor(StepNotes& notes) const;

  const std::shared_ptr<const Hierarchy>& hierarchy() const { return hierarchy_; }
  const Pose& outputPose() const { return outputPose_; }
  const LayerList& layers() const { return layers_; }

 private:
  void announce(::events::EventDeclaration& declaration, const std::shared_ptr<MixerLayer>& layer);

  std::shared_ptr<const Hierarchy> hierarchy_;
  std::shared_ptr<IAssetResolver> resolver_;
  LayerList layers_;
  Pose outputPose_{0, 0};
  std::unique_ptr<PosePool> pool_;
  ::events::EventDeclaration layerAdded_;
  ::events::EventDeclaration layerRemoved_;
};

}  // namespace animation

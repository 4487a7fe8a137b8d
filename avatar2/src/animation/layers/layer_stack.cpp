/*
 * Runs an entity's layers into one output pose and announces changes to the layer list. The
 * resolver supplies the hierarchy that shapes the output pose, and it reaches the layers through
 * the list. A new hierarchy takes effect through refresh, which rebuilds the pose and pool before
 * the layers resolve again.
 */
#include "animation/layers/layer_stack.h"

#include "animation/asset_resolver.h"
#include "animation/hierarchy.h"

namespace animation {
namespace {

// The payload type of the layer events among the library's own C++ payloads.
constexpr dyno::SystemTypeId kLayerInfoPayload = ::events::cppPayloadTypeId(::events::CppPayloadType::LayerInfo);

}  // namespace

LayerStack::LayerStack(std::shared_ptr<IAssetResolver> resolver)
    : resolver_(std::move(resolver)),
      layerAdded_("OnLayerAdded", kLayerInfoPayload),
      layerRemoved_("OnLayerRemoved", kLayerInfoPayload) {
  rebuild();
  // The list is still empty here, so this only stores the resolver, which LayerList::addLayer then
  // hands to each layer added later.
  layers_.setAssetResolver(resolver_);
}

LayerStack::~LayerStack() = default;

void LayerStack::rebuild() {
  hierarchy_ = resolver_ ? resolver_->getHierarchy() : nullptr;
  // Without a hierarchy the previous output pose is kept. Otherwise it restarts from the default
  // pose's joints.
  if (hierarchy_) {
    Pose fresh(hierarchy_);
    fresh.jointTransforms = hierarchy_->defaultPose->jointTransforms;
    outputPose_ = std::move(fresh);
  }
  pool_ = std::make_unique<PosePool>(*this);
}

void LayerStack::refresh() {
  rebuild();
  layers_.setAssetResolver(resolver_);
}

void LayerStack::evaluate(const PoseMask* mask) { evaluate(mask, *pool_); }

void LayerStack::evaluate(const PoseMask* mask, PosePool& scratch) {
  outputPose_.clearFlags();
  // The output pose is also the input, so the first layer with a positive weight reads it
  // directly.
  layers_.evaluate(mask, outputPose_, outputPose_, scratch);
}

void LayerStack::noteFor(StepNotes& notes) const {
  notes.note(this, sizeof(*this));
  notePose(notes, outputPose_);
}

void LayerStack::addLayer(const std::shared_ptr<MixerLayer>& layer) {
  if (!layer) return;
  layers_.addLayer(layer);
  announce(layerAdded_, layer);
}

void LayerStack::removeLayer(const std::shared_ptr<MixerLayer>& layer) {
  if (!layer) return;
  announce(layerRemoved_, layer);
  layers_.removeLayer(layer.get());
}

void LayerStack::announce(::events::EventDeclaration& declaration, const std::shared_ptr<MixerLayer>& layer) {
  if (!declaration.ensureRegistered()) return;
  ::events::Event event = declaration.newEvent(events::LayerInfo{layer, this});
  if (event.id != 0) declaration.send(event);
}

}  // namespace animation

#include "animation/layers/layer_list.h"

#include <algorithm>

#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "animation/pose_pool.h"

namespace animation {
namespace {

// The notes of the avatar whose layers step on this thread; null outside a scope.
thread_local StepNotes* currentNotes = nullptr;

}  // namespace

StepNotesScope::StepNotesScope(StepNotes& notes) : outer_(currentNotes) { currentNotes = &notes; }

StepNotesScope::~StepNotesScope() { currentNotes = outer_; }

LayerList::~LayerList() {
  for (auto& layer : layers_) layer->parent_ = nullptr;
}

void LayerList::addLayer(std::shared_ptr<MixerLayer> layer) {
  if (!layer) return;
  if (layer->parent_ != nullptr) layer->parent_->removeLayer(layer.get());
  auto position = std::upper_bound(layers_.begin(), layers_.end(), layer->order(),
                                   [](std::int32_t order, const auto& child) { return order < child->order(); });
  layer->parent_ = this;
  MixerLayer& added = **layers_.insert(position, std::move(layer));
  if (resolver_) added.setAssetResolver(resolver_);
}

MixerLayer* LayerList::removeLayer(MixerLayer* layer) {
  if (layer == nullptr || layer->parent_ != this) return layer;
  std::erase_if(layers_, [layer](const auto& child) { return child.get() == layer; });
  layer->parent_ = nullptr;
  return layer;
}

void LayerList::step(float dt) {
  // Each layer is its own allocation, cold at the start of an avatar's frame: its loads
  // are started for all of them at once, not one after the other's step.
  for (const auto& layer : layers_) __builtin_prefetch(layer.get());
  if (StepNotes* notes = currentNotes) {
    notes->note(layers_.data(), layers_.size() * sizeof(layers_[0]));
    for (const auto& layer : layers_) layer->noteState(*notes);
  }
  for (auto& layer : layers_) layer->step(dt);
}

void LayerList::setAssetResolver(const std::shared_ptr<IAssetResolver>& resolver) {
  resolver_ = resolver;
  for (auto& layer : layers_) layer->setAssetResolver(resolver_);
}

void LayerList::evaluate(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool) {
  out.clearFlags();
  if (layers_.empty()) return;
  auto temp = pool.acquire();
  const Pose* input = &in;
  for (auto& layer : layers_) {
    const float weight = layer->weight();
    if (!(weight > 0.0f)) continue;
    loadAheadSome();
    layer->evaluate(mask, *temp, *input, pool);
    input = &out;
    if (layer->blendMode() != 0) {
      blendPoses(out, *temp, out, weight);
    } else {
      blendAdditive(out, *temp, out, weight);
    }
  }
  pool.release(std::move(temp));
  if (mask != nullptr) out.restrictToMask(*mask);
}

}  // namespace animation

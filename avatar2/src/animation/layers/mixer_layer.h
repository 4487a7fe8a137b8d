#pragma once

#include <cstdint>
#include <memory>

#include "animation/layers/step_notes.h"

namespace animation {

class IAssetResolver;
class LayerList;
class Pose;
class PoseMask;
class PosePool;

// A layer advances its own time (step) and then writes a pose (evaluate). Its parent
// list blends the output by weight: additively for blend mode 0, by interpolation else.
class MixerLayer {
 public:
  MixerLayer(std::int32_t order, std::int32_t blendMode) : order_(order), blendMode_(blendMode) {}
  virtual ~MixerLayer() = default;
  MixerLayer(const MixerLayer&) = delete;
  MixerLayer& operator=(const MixerLayer&) = delete;

  void step(float dt) { doStep(dt); }
  void evaluate(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool) { doEvaluation(mask, out, in, pool); }
  void setAssetResolver(const std::shared_ptr<IAssetResolver>& resolver) { doResolveAssets(resolver); }

  // NaN is stored as 0.
  void setWeight(float weight);
  float weight() const { return weight_; }
  std::int32_t order() const { return order_; }
  std::int32_t blendMode() const { return blendMode_; }
  LayerList* parent() const { return parent_; }
  // Notes what the layer's step and evaluation read of its own: by default its header
  // and first lines; a layer with more state, held in its object or beside it, says so.
  virtual void noteState(StepNotes& notes) const;

 protected:
  virtual void doStep(float dt) = 0;
  virtual void doEvaluation(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool) = 0;
  virtual void doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) = 0;

  float weight_ = 0.0f;
  std::int32_t order_;
  std::int32_t blendMode_;

 private:
  friend class LayerList;
  LayerList* parent_ = nullptr;
};

}  // namespace animation

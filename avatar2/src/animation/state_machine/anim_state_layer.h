#pragma once

#include <memory>

#include "animation/layers/mixer_layer.h"
#include "animation/state_machine/anim_state_machine_instance.h"

namespace animation {

// A mixer layer whose pose comes from a running state machine.
class AnimStateLayer : public MixerLayer {
 public:
  AnimStateLayer(std::int32_t order, std::int32_t blendMode, std::shared_ptr<const AnimStateMachineDef> definition,
                 std::shared_ptr<IAnimTreeInitializationContext> context)
      : MixerLayer(order, blendMode), instance_(std::move(definition), std::move(context)) {}

  // Requests are queued here and act in the next step.
  AnimStateMachineInstance& instance() { return instance_; }
  const AnimStateMachineInstance& instance() const { return instance_; }
  void noteState(StepNotes& notes) const override {
    MixerLayer::noteState(notes);
    instance_.noteFor(notes);
  }

 protected:
  void doStep(float dt) override { instance_.step(dt); }
  void doEvaluation(const PoseMask* mask, Pose& out, const Pose&, PosePool& pool) override {
    instance_.evaluate(mask, out, pool);
  }
  void doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) override { instance_.resolveAssets(resolver); }

 private:
  AnimStateMachineInstance instance_;
};

}  // namespace animation

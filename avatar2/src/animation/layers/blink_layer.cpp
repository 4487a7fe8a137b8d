/*
 * Keeps a clip frozen at phase 0 and, on each step, takes the layer weight from the entity's
 * legacy component, so the weight alone moves the eyelids.
 */
#include "animation/layers/blink_layer.h"

#include "animation/service/entity_input.h"
#include "behavior/legacy/legacy_behavior_component.h"
#include "entities/entity.h"

namespace animation {

BlinkLayer::BlinkLayer(const avatar::Entity* entity, std::int32_t order, NamedClipRef clip)
    : ClipLayer(order), entity_(entity) {
  // Must come before setRate, because setClip puts the rate back to 1 and the clip would then
  // play.
  setClip(std::move(clip));
  setPhase(0.0f);
  setRate(0.0f);
  setWeight(0.0f);
}

void BlinkLayer::doStep(float dt) {
  if (!enabled_) {
    setWeight(0.0f);
    return;
  }
  ClipLayer::doStep(dt);
  const auto* legacy =
      isEntityAlive(entity_) ? entity_->getComponent<avatar::behavior::legacy::Component>() : nullptr;
  setWeight(legacy != nullptr ? legacy->blinkValue() : 0.0f);
}

}  // namespace animation

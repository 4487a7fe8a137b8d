/*
 * Drives three child IK layers from one set of tracked targets and fades each with its own weight
 * blend. A step hands the targets to the children, advances the blends, writes the weights and
 * then steps the composite, so the children are stepped with this frame's values.
 */
#include "animation/ik/composite3_point_ik_layer.h"

#include <algorithm>

#include "animation/ik/ik_layers.h"
#include "core/profiling/named_scope.h"

namespace animation_internal {

void TargetWeightBlend::restart(float target, float seconds) {
  // Starting from the current value keeps the weight continuous when a blend is interrupted.
  from = value;
  to = target;
  duration = seconds;
  elapsed = 0.0f;
  curve = 1;
  // With a duration of 0 or less this puts the value on the target at once; otherwise it stays at
  // the start.
  step(0.0f);
}

float TargetWeightBlend::step(float dt) {
  // Also keeps a zero duration away from the division below.
  if (elapsed >= duration) {
    value = to;
    return value;
  }
  elapsed = std::min(elapsed + dt, duration);
  float t = elapsed / duration;
  // Going from 0 to 1 over 2 seconds, 0.5 seconds in: t = 0.25 becomes 2.5 * 0.0625 = 0.15625.
  if (curve == 1) t = (3.0f - 2.0f * t) * t * t;
  else if (curve != 0) t = 0.0f;
  value = (1.0f - t) * from + t * to;
  return value;
}

Composite3PointIkLayer::Composite3PointIkLayer(const avatar::Entity* entity, std::int32_t order,
                                               std::shared_ptr<const animation::Hierarchy> hierarchy,
                                               const animation::IkJointIndices& joints)
    : CompositeLayer(order, 1), entity_(entity) {
  for (TargetWeightBlend& blend : blends_) blend.step(0.0f);
  ik_ = {std::make_shared<animation::HeadSpineIkLayer>(0, hierarchy, joints),
         std::make_shared<animation::ArmIkLayer>(1, hierarchy, joints, 0),
         std::make_shared<animation::ArmIkLayer>(2, hierarchy, joints, 1)};
  for (std::size_t i = 0; i < ik_.size(); ++i) {
    addChildLayer(ik_[i]);
    // Zero seconds, so the children start at full weight without a fade.
    blends_[i].restart(1.0f, 0.0f);
    ik_[i]->setWeight(blends_[i].value);
  }
}

void Composite3PointIkLayer::setTargetWeight(std::int32_t index, float weight, float seconds) {
  blends_[static_cast<std::size_t>(index)].restart(weight, seconds);
}

void Composite3PointIkLayer::updateTargets() {
  const auto targets = animation::trackedIkTargets(entity_);
  // Without tracking data the children keep their last targets.
  if (!targets) return;
  for (const auto& child : ik_)
    static_cast<animation::IkLayer&>(*child).setTargets((*targets)[0], (*targets)[1], (*targets)[2]);
}

void Composite3PointIkLayer::doStep(float dt) {
  KYX_NAMED_SCOPE("Composite3PointIkLayer::doStep");
  updateTargets();
  for (std::size_t i = 0; i < ik_.size(); ++i) ik_[i]->setWeight(blends_[i].step(dt));
  CompositeLayer::doStep(dt);
}

}  // namespace animation_internal

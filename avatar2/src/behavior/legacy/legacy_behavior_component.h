#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include <glm/vec3.hpp>

#include "kyxAvatar2/kyxAvatar2_Behavior.h"
#include "animation/prefetch_list.h"
#include "core/math/transform.h"
#include "entities/component.h"

namespace avatar::behavior::legacy {

class Behavior;
class BlinkModel;
class GazeModel;
class IBehavior;

// The gaze and blink models of one entity, registered with the legacy behaviour facet
// that updates them every frame.
class Component : public entities::Component {
 public:
  Component(avatar::Entity& entity, IBehavior& behavior);
  ~Component() override;

  // Hands the gaze model the entity's model transform, then updates gaze and blink.
  void update(float dt);
  // The gaze model and its head history, the blink model, the entity and its model
  // component, and the component itself, for a walk over the entities to load one and
  // two ahead of their turns.
  animation::PrefetchTrickle loadAhead() const { return models_.trickle(); }
  void prefetchSelf() const;
  // The centre eye in character space, turned half a revolution about its Y axis, as the
  // animation update last found it.
  void setCenterEyeTransform(const math::Transform& transform);
  const math::Transform& centerEyeTransform() const { return centerEye_; }

  float blinkValue() const;
  glm::vec3 gazePosition() const;
  // Degrees: left yaw, left pitch, right yaw, right pitch.
  std::array<float, 4> eyeAngles() const;
  const GazeModel& gazeModel() const { return *gazeModel_; }
  GazeModel& gazeModel() { return *gazeModel_; }
  BlinkModel& blinkModel() { return *blinkModel_; }

  void onTargetsAdded(std::span<const kyxAvatar2GazeTarget> targets);
  void onTargetsRemoved(std::span<const std::int32_t> ids);
  // The facet is going away; the component stops reaching it.
  void detach() { behavior_ = nullptr; }

 private:
  std::shared_ptr<GazeModel> gazeModel_;
  std::shared_ptr<BlinkModel> blinkModel_;
  animation::PrefetchList<6> models_;
  Behavior* behavior_ = nullptr;
  math::Transform centerEye_;
  math::Transform model_;
};

}  // namespace avatar::behavior::legacy

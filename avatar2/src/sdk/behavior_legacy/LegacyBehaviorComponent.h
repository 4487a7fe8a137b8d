#pragma once

#include <array>

#include "math/transform.h"
#include "sdk/entity/Component.h"

namespace avatar::behavior_legacy {

class IBehavior;

// The gaze and blink models of one entity.
class Component : public entity::Component {
 public:
  Component(avatar::Entity& entity, IBehavior& behavior) : entity::Component(entity), behavior_(behavior) {}

  // Where the avatar's eyes are, in world space, as the animation update last found it.
  void setCenterEyeTransform(const math::Transform& transform) { centerEye_ = transform; }
  const math::Transform& centerEyeTransform() const { return centerEye_; }
  // The eyelids' closure, 0 open to 1 closed; open until the blink model runs.
  float blinkValue() const { return 0.0f; }
  // The eye angles in degrees: left yaw, left pitch, right yaw, right pitch; straight
  // ahead until the gaze model runs.
  std::array<float, 4> eyeAngles() const { return {}; }

 private:
  IBehavior& behavior_;
  math::Transform centerEye_;
};

}  // namespace avatar::behavior_legacy

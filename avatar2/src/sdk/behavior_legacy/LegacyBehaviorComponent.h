#pragma once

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

 private:
  IBehavior& behavior_;
  math::Transform centerEye_;
};

}  // namespace avatar::behavior_legacy

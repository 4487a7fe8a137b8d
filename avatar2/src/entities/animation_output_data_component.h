#pragma once

#include <memory>

#include "animation/pose.h"
#include "entities/component.h"

namespace entities {

// The entity's output pose, written by the animation update and read by the render
// component and pose streaming.
class AnimationOutputDataComponent : public Component {
 public:
  explicit AnimationOutputDataComponent(avatar::Entity& entity) : Component(entity), pose(0, 0) {}
  // A fresh pose of the hierarchy holding its default pose replaces the old one.
  void setHierarchy(std::shared_ptr<const animation::Hierarchy> hierarchy);

  animation::Pose pose;
  float values[3] = {0.0f, 1.0f, 1.0f};
};

}  // namespace entities

#pragma once

#include "core/math/transform.h"

namespace avatar::behavior::nodes {

// The identity rotation and position with a zero scale: the default of the transform
// inputs and readers that say so.
inline math::Transform zeroScaleTransform() {
  math::Transform transform;
  transform.scale = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  return transform;
}

}  // namespace avatar::behavior::nodes

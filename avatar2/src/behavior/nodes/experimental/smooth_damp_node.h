#pragma once

#include <limits>

#include "behavior/node_instance.h"

namespace avatar::behavior {

// Moves "outputValue" from "sourceValue" towards "targetValue" like a critically damped
// spring; the velocity is kept per graph instance.
template <typename T>
class SmoothDampNode : public NodeInstanceStateful {
 public:
  using State = T;  // the velocity

  NodeInputLink sourceValue;
  NodeInputLink targetValue;
  NodeOutputLink outputValue;
  float smoothTimeInSeconds = 1.0f;
  float maxGradientLength = std::numeric_limits<float>::max();
};

// One spring step from source towards target over dt, updating the velocity. A smooth
// time of 0 or below gives the target at once and a zero velocity.
template <typename T>
T smoothDamp(const T& source, const T& target, T& velocity, float smoothTime, float maxGradientLength, float dt);

}  // namespace avatar::behavior

#pragma once

#include "behavior/node_instance.h"

namespace avatar::behavior {

// Cross-fades "input0" to "input1" by "inputAlpha"; at either end it forwards that input.
template <typename T>
class alignas(8) BlendNode : public NodeInstance {
 public:
  NodeInputLink input0;
  NodeInputLink input1;
  NodeInputLink inputAlpha;
  NodeOutputLink output;
};

// Forwards "input0" while the alpha stays at or below the threshold, else "input1".
class alignas(8) BlendToNearestNode : public NodeInstance {
 public:
  NodeInputLink input0;
  NodeInputLink input1;
  NodeInputLink inputAlpha;
  float alphaThreshold = 0.5f;
  NodeOutputLink output;
};

}  // namespace avatar::behavior

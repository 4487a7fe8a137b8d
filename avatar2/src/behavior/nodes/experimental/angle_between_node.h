#pragma once

#include "behavior/node_instance.h"

namespace avatar::behavior {

// The angle in radians between "fromVec" and "toVec" (N = 2 or 3 components); with S = 1
// the angle carries a sign.
template <int N, int S>
class AngleBetweenNode : public NodeInstance {
 public:
  NodeInputLink fromVec;
  NodeInputLink toVec;
  NodeOutputLink angle;
};

// The signed 3D angle takes its sign from the side of "axis".
template <>
class AngleBetweenNode<3, 1> : public NodeInstance {
 public:
  NodeInputLink fromVec;
  NodeInputLink toVec;
  NodeInputLink axis;
  NodeOutputLink angle;
};

}  // namespace avatar::behavior

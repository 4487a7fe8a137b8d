/*
 * Declares node types that pick, split, build and convert values such as vectors, quaternions and
 * transforms. The classes add data members to NodeInstance and no methods: the links through which
 * values enter and leave, plus one plain float in ToVec4Node. Two functions at the end register
 * them in two groups, the select node apart from the rest.
 */
#pragma once

#include "behavior/node_instance.h"

namespace avatar::behavior {

// Forwards "inputTrue" or "inputFalse" by "inputValue".
class SelectByBoolNode : public NodeInstance {
 public:
  NodeInputLink inputValue;
  NodeInputLink inputTrue;
  NodeInputLink inputFalse;
  NodeOutputLink output;
};

class GetComponentOfTransformNode : public NodeInstance {
 public:
  NodeInputLink transform;
  NodeOutputLink position;
  NodeOutputLink rotation;
  NodeOutputLink scale;
};

class GetComponentOfVec2Node : public NodeInstance {
 public:
  NodeInputLink inputVec2;
  NodeOutputLink outputX;
  NodeOutputLink outputY;
};

class GetComponentOfVec3Node : public NodeInstance {
 public:
  NodeInputLink inputVec3;
  NodeOutputLink outputX;
  NodeOutputLink outputY;
  NodeOutputLink outputZ;
};

class MakeTransformNode : public NodeInstance {
 public:
  // The output link comes before the inputs here and in QuatFromDirNode, so member order does not
  // tell inputs from outputs.
  NodeOutputLink transform;
  NodeInputLink position;
  NodeInputLink rotation;
  NodeInputLink scale;
};

class QuatFromDirNode : public NodeInstance {
 public:
  NodeOutputLink quat;
  NodeInputLink from;
  NodeInputLink to;
  NodeInputLink fallbackAxis;
};

class ToVec4Node : public NodeInstance {
 public:
  NodeInputLink inVec3;
  NodeInputLink inW;
  NodeOutputLink out;
  // A plain value held by the node itself, zero until set, whereas inW is an input link.
  float w = 0.0f;
};

// Declares no input link, so no upstream node feeds it.
class IdentityTransform : public NodeInstance {
 public:
  NodeOutputLink transform;
};

class MakeVec2Node : public NodeInstance {
 public:
  NodeInputLink inputX;
  NodeInputLink inputY;
  NodeOutputLink outputVec2;
};

class MakeVec3Node : public NodeInstance {
 public:
  NodeInputLink inputX;
  NodeInputLink inputY;
  NodeInputLink inputZ;
  NodeOutputLink outputVec3;
};

class EulerToQuatNode : public NodeInstance {
 public:
  NodeInputLink inputX;
  NodeInputLink inputY;
  NodeInputLink inputZ;
  NodeInputLink inputEuler;
  NodeOutputLink outputQuat;
};

namespace nodes {
void registerSelectByBoolNode();
// The vector, quaternion and transform nodes, in the family's order.
void registerVectorNodes();
}  // namespace nodes

}  // namespace avatar::behavior

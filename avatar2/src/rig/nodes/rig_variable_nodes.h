#pragma once

#include <string>

#include "behavior/node_instance.h"

// The rig node types that name slots of the retargeter's variable buffer.
namespace runtime_rig {

class RigGraphRetargeter;

using avatar::behavior::NodeInputLink;
using avatar::behavior::NodeInstance;
using avatar::behavior::NodeOutputLink;

// How the compiler reaches the variable node types before it walks the graph.
class ITemporaryVarNode {
 public:
  virtual ~ITemporaryVarNode() = default;
  // Registers the node's slot with the retargeter's variable buffer.
  virtual void registerTemporary(RigGraphRetargeter& retargeter) = 0;
};

class FloatVariableNode final : public NodeInstance, public ITemporaryVarNode {
 public:
  void registerTemporary(RigGraphRetargeter& retargeter) override;

  NodeInputLink initialValue;
  NodeInputLink in;
  NodeOutputLink out;
  std::string varName;
};

class Vec4VariableNode final : public NodeInstance, public ITemporaryVarNode {
 public:
  void registerTemporary(RigGraphRetargeter& retargeter) override;

  NodeInputLink initialValue;
  NodeInputLink in;
  NodeOutputLink out;
  std::string varName;
};

class TransformVariableNode final : public NodeInstance, public ITemporaryVarNode {
 public:
  void registerTemporary(RigGraphRetargeter& retargeter) override;

  NodeInputLink initialTransform;
  NodeInputLink initialRot;
  NodeInputLink initialPos;
  NodeInputLink initialScale;
  NodeInputLink transformIn;
  NodeInputLink rotIn;
  NodeInputLink posIn;
  NodeInputLink scaleIn;
  NodeOutputLink transformOut;
  NodeOutputLink rotOut;
  NodeOutputLink posOut;
  NodeOutputLink scaleOut;
  std::string varName;
};

void registerRigVariableNodeTypes();

}  // namespace runtime_rig
